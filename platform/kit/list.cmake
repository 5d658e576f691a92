# platform_kit_list: a report-style list control with progress cells, bold
# cells, rows that can be disabled and a text shown while it is empty.
add_library(platform_kit_list STATIC list_control.cpp list_control.h)
target_include_directories(platform_kit_list PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_kit_list PUBLIC Qt6::Widgets)
