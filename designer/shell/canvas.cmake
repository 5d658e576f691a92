# designer_canvas: the designer's canvas control and container, the tool box
# drag record and drop target, and the creation of widgets from the tool box.
set(_canvas ${CMAKE_CURRENT_LIST_DIR})
add_library(designer_canvas STATIC
  ${_canvas}/container_ctrl.cpp
  ${_canvas}/toolbox_clip.cpp)
target_include_directories(designer_canvas PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_canvas PUBLIC designer_widgets designer_files platform_kit_canvas
  platform_text
  Qt6::Widgets)
