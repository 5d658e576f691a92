# vesk_add_test(NAME name SOURCES ... LIBS ... [QT] [ENV VAR=VALUE ...] [TIMEOUT seconds])
#
# Builds one GoogleTest program and registers each of its tests with CTest.
# QT marks a suite that shows widgets: it runs on Qt's offscreen platform.
find_package(GTest REQUIRED)
include(GoogleTest)

function(vesk_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_QT)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set(env "VESK_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data" ${T_ENV})
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # Discovered tests take list-valued properties apart (only the first
  # ENVIRONMENT entry would survive), so the environment is set by running
  # each test, and its discovery, through "cmake -E env".
  set_target_properties(${T_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
