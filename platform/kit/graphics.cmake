# platform_kit_graphics: the graphics manager the objects draw through (an
# interface without Qt), its implementation over QPainter, a recording one
# for tests, the geometry helpers and the program's picture resources.
add_library(platform_kit_graphics STATIC
  graphics_geometry.cpp
  image_resources.cpp
  picture_source.cpp
  painter_graphics.cpp
  recording_graphics.cpp
  object_drawer.cpp)
target_include_directories(platform_kit_graphics PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_kit_graphics PUBLIC platform_kit_model platform_text platform_files Qt6::Gui)
