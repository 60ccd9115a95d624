# The Debian package: `cpack -G DEB` in the build folder (or
# scripts/package-deb.sh) makes quenlo_<version>-1_<arch>.deb. It holds the
# install: the program's tree under /usr/lib/quenlo, /usr/bin/quenlo, the
# desktop entry, the icon and the AppStream metainfo. The tree is read-only
# there, so videos go to the user's download folder, as Quenlo does for any
# folder it cannot write.
# A distributor puts its own name and address here; the default's .invalid
# domain is reserved never to reach anyone.
set(QUENLO_PACKAGE_MAINTAINER "Zanth <zanth@quenlo.invalid>"
    CACHE STRING "The Maintainer of the Debian package and its changelog entry")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUENLO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HDS video downloader")
set(CPACK_PACKAGE_DESCRIPTION
    "Quenlo downloads an HDS video from the address of its f4m manifest, by\n"
    "driving a PHP downloader, and saves it as an FLV file. A sniffing tool\n"
    "finds manifest addresses in a web page or in text copied from a browser.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C libraries come from the programs themselves; the rest is what
# they run or load: the PHP downloader with its curl and XML extensions, a
# Chinese font and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "php-cli, php-curl, php-xml, fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/cpack-project.cmake.in
               ${CMAKE_BINARY_DIR}/cmake-files/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cmake-files/cpack-project.cmake)

# What Debian asks of every package: its copyright and changelog, the
# changelog compressed reproducibly.
set(QUENLO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quenlo)
set(QUENLO_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/cmake-files/changelog.Debian.gz)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_BINARY_DIR}/cmake-files/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${QUENLO_DEBIAN_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/cmake-files/changelog.Debian > ${QUENLO_DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/cmake-files/changelog.Debian VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${QUENLO_DEBIAN_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${QUENLO_DEBIAN_CHANGELOG}
        DESTINATION ${QUENLO_DOC_DIR})

include(CPack)
