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
  # Tests are no layer: they may look into a library, an OS folder's own
  # headers included, and use the shared helpers of tests/.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    QUENLO_BUILD_DIR="${CMAKE_BINARY_DIR}"
    QUENLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Tests run outside a shipped tree: this names the folder where they find
  # the batch interpreter (the shipped programs carry no build path). Kept
  # apart from ENVIRONMENT, which some tests set for themselves.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT_MODIFICATION "QUENLO_TEST_PHP_DIR=set:${QUENLO_SHIP_DIR}/php")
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

# quenlo_program_tree(TARGET <test> DOWNLOADER <script> [DOWNLOADER_DIR <dir>])
#
# Builds the test into a folder of its own laid out like the shipped tree, so
# that the program's own folder (RunDir) holds a php folder: the runner as
# tolvex.dll, the batch interpreter, php.exe linked to the system PHP, and
# <script> as adobehds.php
# (with <dir> beside it as hds/), plus a recording stand-in for explorer.
function(quenlo_program_tree)
  cmake_parse_arguments(T "" "TARGET;DOWNLOADER;DOWNLOADER_DIR" "" ${ARGN})
  set(tree ${CMAKE_BINARY_DIR}/tests/${T_TARGET}-tree)
  set_target_properties(${T_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${tree})
  add_dependencies(${T_TARGET} tolvex batch_interpreter)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tree}/php
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tolvex> ${tree}/php/tolvex.dll
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:batch_interpreter> ${tree}/php/
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${QUENLO_PHP_CLI} ${tree}/php/php.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${T_DOWNLOADER} ${tree}/php/adobehds.php
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/fixtures/explorer_stand_in.sh
            ${tree}/explorer)
  if(T_DOWNLOADER_DIR)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${T_DOWNLOADER_DIR} ${tree}/php/hds)
  endif()
  add_custom_command(TARGET ${T_TARGET} POST_BUILD ${commands} VERBATIM)
endfunction()
