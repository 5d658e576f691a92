# designer_exporter: the C source exporter (reads a saved design with tinyxml2;
# rectangles, colours and escaped texts through the tag reader).
add_library(designer_exporter STATIC ${CMAKE_CURRENT_LIST_DIR}/source_generator.cpp)
target_include_directories(designer_exporter PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_exporter PUBLIC tinyxml2::tinyxml2 designer_tags platform_files)
