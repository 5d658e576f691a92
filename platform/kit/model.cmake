# platform_kit_model: kit values and the headless diagram object model
# (objects, shapes, image objects, container with z-order and selection).
add_library(platform_kit_model INTERFACE)
target_include_directories(platform_kit_model INTERFACE ${CMAKE_SOURCE_DIR})
