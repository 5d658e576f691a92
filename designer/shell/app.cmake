# VeskDesigner: the application, main frame, view and property pane in
# `designer_app`, and the program itself.
set(_app ${CMAKE_CURRENT_LIST_DIR})
add_library(designer_app STATIC
  ${_app}/designer_app.cpp
  ${_app}/diagram_document.cpp
  ${_app}/main_frame.cpp
  ${_app}/editor_view.cpp
  ${_app}/property_grid.cpp
  ${_app}/about_dialog.cpp
  ${_app}/app_looks.cpp
  ${_app}/app_art.cpp)
target_include_directories(designer_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_app PUBLIC designer_canvas designer_exporter designer_widgets platform_kit_model platform_kit_panes platform_files platform_win platform_text Qt6::Widgets)

add_executable(VeskDesigner ${_app}/main.cpp)
target_link_libraries(VeskDesigner PRIVATE designer_app)
