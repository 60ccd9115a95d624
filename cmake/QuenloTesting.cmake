# Test registration shared by every tests/ folder.
#
# quenlo_gtest(NAME <name> SOURCES <files...> LIBS <libs...> [LOCK_PROCESSES])
# quenlo_qttest(NAME <name> SOURCES <files...> LIBS <libs...> [LOCK_PROCESSES])
#
# LOCK_PROCESSES: the test starts, looks for or ends processes by a global name
# (php.exe, 工具.exe), so it must not overlap another such test under ctest -j.

function(_quenlo_add_test kind)
  cmake_parse_arguments(T "LOCK_PROCESSES" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(kind STREQUAL "gtest")
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    QUENLO_BUILD_DIR="${CMAKE_BINARY_DIR}"
    QUENLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(kind STREQUAL "qttest")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_LOCK_PROCESSES)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK global_processes)
  endif()
endfunction()

function(quenlo_gtest)
  _quenlo_add_test(gtest ${ARGN})
endfunction()

function(quenlo_qttest)
  _quenlo_add_test(qttest ${ARGN})
endfunction()
