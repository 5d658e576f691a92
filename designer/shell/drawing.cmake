# Widget drawing. The layout numbers live in their own small library so they
# can be checked without any widget.
add_library(designer_widget_geometry STATIC widget_geometry.cpp)
target_include_directories(designer_widget_geometry PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_widget_geometry PUBLIC platform_kit_graphics)
