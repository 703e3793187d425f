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

# Runs moc only for targets that need it: a source, or the header beside it,
# declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE.
function(korvex_auto_moc target)
    foreach(src IN LISTS ARGN)
        get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        get_filename_component(dir "${abs}" DIRECTORY)
        get_filename_component(stem "${abs}" NAME_WE)
        foreach(candidate IN ITEMS "${abs}" "${dir}/${stem}.h")
            if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                file(STRINGS "${candidate}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(hits)
                    set_target_properties(${target} PROPERTIES AUTOMOC ON)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# korvex_library(<target> SOURCES ... [LINKS ...])
# A static library of the suite. Headers are included by their path from the
# repository root ("lib/files/file.h").
function(korvex_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    korvex_auto_moc(${target} ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# korvex_separate_sources(<file>...)
# Files that a unity build (KORVEX_UNITY_BUILD) compiles on their own, because
# their file-local names (record offsets, small helpers) repeat those of another
# file of the same target, or a class of theirs holds file-local types (which
# GCC reports as soon as the file is compiled as part of a batch).
function(korvex_separate_sources)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# korvex_discover_tests(<target> [PREFIX p] [LABELS ...] [WHOLE_SHUFFLED])
# Registers the cases of a GoogleTest program with CTest when CTest starts (the
# program is listed again only after it or the listing was changed): one CTest
# test per test suite, or per case with KORVEX_TEST_CASES=1 (see
# cmake/KorvexTestList.cmake).
# WHOLE_SHUFFLED adds one more test, <target>.WholeShuffled, that runs the whole
# program in one process in a random order, so that cases which depend on what
# an earlier case left behind show up.
function(korvex_discover_tests target)
    cmake_parse_arguments(ARG "WHOLE_SHUFFLED" "PREFIX" "LABELS" ${ARGN})
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest_include.cmake")
    string(CONCAT content
        "set(_korvex_target [==[${target}]==])\n"
        "set(_korvex_exe [==[$<TARGET_FILE:${target}>]==])\n"
        "set(_korvex_prefix [==[${ARG_PREFIX}]==])\n"
        "set(_korvex_labels [==[${ARG_LABELS}]==])\n"
        "set(_korvex_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(_korvex_timeout 600)\n"
        "set(_korvex_whole_shuffled [==[${ARG_WHOLE_SHUFFLED}]==])\n"
        "include([==[${PROJECT_SOURCE_DIR}/cmake/KorvexTestList.cmake]==])\n")
    file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# korvex_test(<target> SOURCES ... [LINKS ...] [LABELS ...])
# A GoogleTest program with the shared test main (offscreen QApplication, fresh
# HOME and XDG folders), registered with CTest by korvex_discover_tests. Where
# KORVEX_TEST_WHOLE_SHUFFLED is set (for a folder and the folders below it), the
# program is also run whole in a random order (WHOLE_SHUFFLED above).
function(korvex_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    korvex_auto_moc(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE korvex_test_main ${ARG_LINKS})
    if(KORVEX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM korvex_test_main)
    endif()
    set(whole)
    if(KORVEX_TEST_WHOLE_SHUFFLED)
        set(whole WHOLE_SHUFFLED)
    endif()
    korvex_discover_tests(${target} LABELS ${ARG_LABELS} ${whole})
    if("threads" IN_LIST ARG_LABELS)
        add_dependencies(korvex_thread_tests ${target})
    endif()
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
