# designer_files: collecting the canvas into document records, rebuilding it
# from them, the design file writer and loader, and the container entries
# (save to and load from XML files, texts and resources).
set(_files ${CMAKE_CURRENT_LIST_DIR})
add_library(designer_files STATIC
  ${_files}/visual_collector.cpp
  ${_files}/visual_constructor.cpp
  ${_files}/info_files.cpp)
target_include_directories(designer_files PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_files PUBLIC designer_document platform_kit_model platform_files Qt6::Core)
