# platform_kit_graphics: the graphics manager the widgets draw through, with
# its geometry helpers.
add_library(platform_kit_graphics STATIC graphics_geometry.cpp)
target_include_directories(platform_kit_graphics PUBLIC ${CMAKE_SOURCE_DIR})
