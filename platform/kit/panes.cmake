# platform_kit_panes: the property list and the tool box of the designer's
# frame (Qt widgets).
add_library(platform_kit_panes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/property_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolbox.cpp)
target_include_directories(platform_kit_panes PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_kit_panes PUBLIC Qt6::Widgets platform_win platform_text)
