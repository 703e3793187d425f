# Adds every listed folder that holds a CMakeLists.txt, so that an area can grow
# without touching the files of the others.
function(korvex_add_subdirs)
    foreach(dir IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# Adds every direct sub-folder of the current folder that holds a CMakeLists.txt,
# in alphabetical order.
function(korvex_add_all_subdirs)
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT children)
    foreach(dir IN LISTS children)
        if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# korvex_library(<target> SOURCES ... [LINKS ...])
# A static library of the suite. Headers are included by their path from the
# repository root ("lib/files/file.h").
function(korvex_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# korvex_test(<target> SOURCES ... [LINKS ...] [LABELS ...])
# A GoogleTest program with the shared test main (offscreen QApplication, fresh
# HOME and XDG folders). Each test case is discovered into CTest.
function(korvex_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE korvex_test_main ${ARG_LINKS})
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The CMakeLists.txt of an area folder is just korvex_area(): it includes every
# *.cmake file of the folder (one per group of sources, so that several groups can
# share a folder without sharing a file) and then adds the sub-folders.
macro(korvex_area)
    file(GLOB _korvex_parts "${CMAKE_CURRENT_SOURCE_DIR}/*.cmake")
    list(SORT _korvex_parts)
    foreach(_korvex_part IN LISTS _korvex_parts)
        include("${_korvex_part}")
    endforeach()
    korvex_add_all_subdirs()
endmacro()
