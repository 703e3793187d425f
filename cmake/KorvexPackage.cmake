# The Debian package "korvex" of what `cmake --install` puts on a machine
# (scripts/package builds it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Programs for the data files of a multi-channel acoustic-emission measurement system")
set(CPACK_PACKAGE_CONTACT "Korvex AE suite maintainers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# dpkg-shlibdeps finds the runtime packages of the linked libraries; without it
# the Qt 6, libzip, zlib, libpng and libjpeg packages of Debian 12 are named.
find_program(KORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVEX_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6, libqt6network6, libqt6xml6, libqt6concurrent6, libzip4, zlib1g, libpng16-16, libjpeg62-turbo")
endif()
include(CPack)
