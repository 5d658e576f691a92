# designer_widgets: the widget kinds and the two widget classes with their
# custom properties.
add_library(designer_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp)
target_include_directories(designer_widgets PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_widgets PUBLIC designer_tags platform_kit_model)
