# designer_document: the design document records (root, container, scroll
# bars, elements, text data, picture description) with their tagged-text
# readers and writers and the element and data factories.
add_library(designer_document STATIC ${CMAKE_CURRENT_LIST_DIR}/records.cpp)
target_include_directories(designer_document PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(designer_document PUBLIC designer_tags platform_kit_model)
