# platform_kit_model: kit values and the headless diagram object model
# (text items, objects, shapes, image objects, the container with z-order,
# ordered selection, item identifiers and factories by class name). No Qt.
add_library(platform_kit_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/diagram_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diagram_container.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diagram_table.cpp)
target_include_directories(platform_kit_model PUBLIC ${CMAKE_SOURCE_DIR})
