# Run by cpack once the files of the package are in its staging folder: every
# folder of the package is 0755, whatever the umask of the packager was when
# the folders were made (the folders that `cmake --install` and cpack make
# themselves follow it).
file(GLOB_RECURSE korvex_package_entries LIST_DIRECTORIES true
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(korvex_package_folders "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(entry IN LISTS korvex_package_entries)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        list(APPEND korvex_package_folders "${entry}")
    endif()
endforeach()
file(CHMOD ${korvex_package_folders} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
