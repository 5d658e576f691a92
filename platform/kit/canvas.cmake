# platform_kit_canvas: the diagram canvas window (a Qt widget over the
# container).
add_library(platform_kit_canvas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/diagram_canvas.cpp)
target_include_directories(platform_kit_canvas PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_kit_canvas PUBLIC platform_kit_model platform_kit_graphics platform_files Qt6::Widgets)
