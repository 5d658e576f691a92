# designer_tags: CBCGPTagManager, the tagged text reader and writer with the
# compound values and the document code-page conversion.
add_library(designer_tags STATIC ${CMAKE_CURRENT_LIST_DIR}/tags.cpp)
target_include_directories(designer_tags PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_tags PUBLIC platform_kit_model platform_text)
