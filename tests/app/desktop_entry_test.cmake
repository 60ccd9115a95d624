# The install's desktop entry and icon: installs the build into a scratch
# prefix, then checks that the entry passes desktop-file-validate, starts the
# installed program by its full path, and that its icon is where the icon
# theme looks.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -P desktop_entry_test.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${SCRATCH}/prefix with space"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(prefix "${SCRATCH}/prefix with space")
set(entry "${prefix}/share/applications/quenlo.desktop")
find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND ${VALIDATE} "${entry}" RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${result}\n${out}")
endif()

file(STRINGS "${entry}" exec REGEX "^Exec=")
file(STRINGS "${entry}" icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=\"(.*)\"$" "\\1" program "${exec}")
if(NOT EXISTS "${program}" OR NOT program MATCHES "^${prefix}/")
  message(FATAL_ERROR "the entry starts ${exec}, not the installed program")
endif()
if(NOT icon STREQUAL "Icon=quenlo"
   OR NOT EXISTS "${prefix}/share/icons/hicolor/scalable/apps/quenlo.svg")
  message(FATAL_ERROR "no icon quenlo in the hicolor theme (${icon})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
