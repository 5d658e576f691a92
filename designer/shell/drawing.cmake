# Widget drawing. The layout numbers live in their own small library so they
# can be checked without any widget.
add_library(designer_widget_geometry STATIC ${CMAKE_CURRENT_LIST_DIR}/widget_geometry.cpp)
target_include_directories(designer_widget_geometry PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_widget_geometry PUBLIC platform_kit_graphics)

# The built-in pictures (placeholder and gauge) as byte arrays.
set(widget_pictures_cpp ${CMAKE_CURRENT_BINARY_DIR}/widget_pictures_data.cpp)
set(widget_pictures
  Placeholder=${CMAKE_CURRENT_LIST_DIR}/pictures/placeholder.png
  Gauge=${CMAKE_CURRENT_LIST_DIR}/pictures/gauge.png)
string(REPLACE ";" "|" widget_pictures "${widget_pictures}")
add_custom_command(OUTPUT ${widget_pictures_cpp}
  COMMAND ${CMAKE_COMMAND} "-DPICTURES=${widget_pictures}" -DOUTPUT=${widget_pictures_cpp}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_pictures.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/embed_pictures.cmake
          ${CMAKE_CURRENT_LIST_DIR}/pictures/placeholder.png
          ${CMAKE_CURRENT_LIST_DIR}/pictures/gauge.png
  COMMENT "Embedding the widget pictures"
  VERBATIM)

# OnDraw and OnDrawText of the widget classes belong to designer_widgets.
if(TARGET designer_widgets)
  target_sources(designer_widgets PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/widget_drawing.cpp
    ${widget_pictures_cpp})
  target_link_libraries(designer_widgets PUBLIC designer_widget_geometry platform_kit_graphics)
endif()
