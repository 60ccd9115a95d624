# What a Windows user gets: the files that ship, gathered from the build
# folder (which also holds the tests and the build's own files) into
# package/Quenlo, then Quenlo-<version>-win32.zip of that folder and
# Quenlo-<version>-setup.exe, an installer made with NSIS. Included by
# QuenloWindows.cmake after the shipped targets.
find_program(QUENLO_ZIP zip REQUIRED)
find_program(QUENLO_MAKENSIS makensis REQUIRED)

set(QUENLO_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package/Quenlo)
set(QUENLO_ZIP_FILE ${CMAKE_BINARY_DIR}/Quenlo-${PROJECT_VERSION}-win32.zip)
set(QUENLO_SETUP_FILE ${CMAKE_BINARY_DIR}/Quenlo-${PROJECT_VERSION}-setup.exe)

# Relative to the build folder, as the install lays them out.
set(QUENLO_PACKAGED quenlo.exe quenlo-mp4.exe 工具.exe 使用说明.txt php/tolvex.dll
                    php/PHP-README.txt)
foreach(script IN LISTS QUENLO_PHP_SCRIPTS)
  list(APPEND QUENLO_PACKAGED php/${script})
endforeach()

set(gathered)
set(copy_commands)
foreach(file IN LISTS QUENLO_PACKAGED)
  list(APPEND gathered ${CMAKE_BINARY_DIR}/${file})
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/${file}
       ${QUENLO_PACKAGE_FILES}/${file})
endforeach()

# The folder is made afresh, so that nothing stays in it that no longer
# ships. zip writes the names in UTF-8 and marks them so (Windows' own zip
# folders read them as such).
add_custom_command(
  OUTPUT ${QUENLO_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUENLO_PACKAGE_FILES} ${QUENLO_ZIP_FILE}
  ${copy_commands}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package ${CMAKE_COMMAND} -E env
          LC_ALL=C.UTF-8 ${QUENLO_ZIP} -q -r -X -UN=UTF8 ${QUENLO_ZIP_FILE} Quenlo
  DEPENDS ${gathered} quenlo quenlo-mp4 sniffer_win32 tolvex shipped_texts
  COMMENT "Packing ${QUENLO_ZIP_FILE}"
  VERBATIM)
add_custom_command(
  OUTPUT ${QUENLO_SETUP_FILE}
  COMMAND ${QUENLO_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DQUENLO_VERSION=${PROJECT_VERSION}
          -DQUENLO_FILES=${QUENLO_PACKAGE_FILES} -DQUENLO_ICON=${QUENLO_ICON_FILE}
          -DQUENLO_OUTPUT=${QUENLO_SETUP_FILE} ${CMAKE_SOURCE_DIR}/cmake/windows/installer.nsi
  DEPENDS ${QUENLO_ZIP_FILE} ${CMAKE_SOURCE_DIR}/cmake/windows/installer.nsi
  COMMENT "Making the installer ${QUENLO_SETUP_FILE}"
  VERBATIM)
add_custom_target(windows_package ALL DEPENDS ${QUENLO_ZIP_FILE} ${QUENLO_SETUP_FILE})
