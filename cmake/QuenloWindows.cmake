# The Windows build (a 32-bit MinGW cross build, see mingw-w64-i686.cmake):
# the same platform/util/runner code, the native Win32 windows, and the build
# folder laid out as the install. Included by the top CMakeLists.txt.

# Windows' own DLLs only: the C and C++ runtimes and the thread library go
# into the programs.
add_link_options(-static -static-libgcc -static-libstdc++)
include(cmake/QuenloLayers.cmake)


add_subdirectory(platform)
add_subdirectory(util)
add_subdirectory(media)
add_subdirectory(tools/mp4)
# Windows runs batch files in its own command interpreter: there is no batch
# interpreter program to build before the runner.
add_custom_target(batch_interpreter)
add_subdirectory(runner)
# tolvex is a GUI program that shows no window, and ships as tolvex.dll.
set_target_properties(tolvex PROPERTIES WIN32_EXECUTABLE TRUE SUFFIX "")
# What ships carries no debug information.
target_link_options(tolvex PRIVATE -s)
add_subdirectory(app)
# quenlo.exe's icon, which the installer shows too (made in app/win32).
set(QUENLO_ICON_FILE ${CMAKE_BINARY_DIR}/app/win32/quenlo.ico)
add_subdirectory(app/win32)
# 工具.exe: the sniffing tool's search and its native window.
add_subdirectory(tools/sniffer/scan)
add_subdirectory(tools/sniffer/win32)

# The php folder: the downloader script and its modules. PHP itself is not
# shipped (no PHP for Windows in our package sources); a note says what to
# put there.
set(QUENLO_PHP_DIR ${QUENLO_SHIP_DIR}/php)
file(GLOB QUENLO_PHP_SCRIPTS RELATIVE ${CMAKE_SOURCE_DIR}/php CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/php/adobehds.php ${CMAKE_SOURCE_DIR}/php/hds/*.php)
foreach(script IN LISTS QUENLO_PHP_SCRIPTS)
  configure_file(${CMAKE_SOURCE_DIR}/php/${script} ${QUENLO_PHP_DIR}/${script} COPYONLY)
endforeach()

# Texts that ship go out in the system's code page, as the programs' own
# texts (Notepad of a Chinese Windows reads a file without a byte-order mark
# as code page 936), with Windows line ends. configure_file gives the line
# ends; the texts hold no @ for it to expand.
find_program(QUENLO_ICONV iconv REQUIRED)
set(QUENLO_SHIPPED_TEXTS
    ${CMAKE_SOURCE_DIR}/cmake/windows/instructions.txt ${QUENLO_SHIP_DIR}/使用说明.txt
    ${CMAKE_SOURCE_DIR}/cmake/windows/php-readme.txt ${QUENLO_PHP_DIR}/PHP-README.txt)
set(QUENLO_SHIPPED_TEXT_FILES)
while(QUENLO_SHIPPED_TEXTS)
  list(POP_FRONT QUENLO_SHIPPED_TEXTS source target)
  get_filename_component(name ${target} NAME)
  set(crlf ${CMAKE_BINARY_DIR}/shipped-texts/${name})
  configure_file(${source} ${crlf} @ONLY NEWLINE_STYLE CRLF)
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${QUENLO_ICONV} -f UTF-8 -t GB18030 -o ${target} ${crlf}
    DEPENDS ${crlf}
    VERBATIM)
  list(APPEND QUENLO_SHIPPED_TEXT_FILES ${target})
endwhile()
add_custom_target(shipped_texts ALL DEPENDS ${QUENLO_SHIPPED_TEXT_FILES})
include(cmake/windows/package.cmake)

option(BUILD_TESTING "Build the tests (GoogleTest from its sources)" ON)
if(BUILD_TESTING)
  set(QUENLO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
  if(NOT EXISTS ${QUENLO_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing: install libgtest-dev.")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  # GoogleTest defines GTest::gtest and GTest::gtest_main itself.
  add_subdirectory(${QUENLO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(cmake/QuenloTesting.cmake)
  enable_testing()
  # Code page 936 is the system's ANSI code page under Wine only in a
  # Chinese locale; the Wine prefix is the build's own.
  function(quenlo_windows_test_environment)
    get_property(tests DIRECTORY PROPERTY TESTS)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT
      "LANG=zh_CN.UTF-8;LC_ALL=zh_CN.UTF-8;WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  endfunction()
  add_subdirectory(tests/support/win32)
  add_subdirectory(tests/platform/win32)
  add_subdirectory(tests/app/win32)
  add_subdirectory(tests/tools/sniffer/scan)
  add_subdirectory(tests/tools/sniffer/win32)
  add_subdirectory(tests/media/win32)
endif()
