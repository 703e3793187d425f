# The Debian package "korvex" of what `cmake --install` puts on a machine
# (scripts/package builds it and checks it with lintian).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "programs for the data files of a multi-channel acoustic-emission system")
# The extended description below the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The Korvex AE suite reads, converts, verifies, classifies and repairs the data
files that a multi-channel acoustic-emission measurement system records:
Wardex converts a primary data file (PRI) into comma-separated data files,
Quorrel evaluates a stimulated verification run, Zuntel extends the 16-bit
counter of a PRI file to 32 bits, Brevik drives the function generator of a
verification, Sortex classifies the sets of a transient data file (TRA) and
Listrum re-indexes a range of its sets.")
set(CPACK_PACKAGE_CONTACT "Korvex AE suite maintainers <maintainers@korvex.example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvex.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The help pages, reports and files open in the desktop's programs through
# xdg-open; without it the programs say that nothing can show them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Every folder of the package is 0755 whatever the packager's umask (its files
# have the modes that install() gives them).
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/KorvexPackageModes.cmake")
# The programs are installed without their symbols.
set(CPACK_STRIP_FILES ON)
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
