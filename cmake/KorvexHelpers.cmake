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

# korvex_test(<target> SOURCES ... [LINKS ...] [LABELS ...])
# A GoogleTest program with the shared test main (offscreen QApplication, fresh
# HOME and XDG folders). Each test case is discovered into CTest.
function(korvex_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    korvex_auto_moc(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE korvex_test_main ${ARG_LINKS})
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # The discovery flattens a list passed through PROPERTIES, so a test of two
    # labels ("lib;threads") would keep only the first. The labels are set by a
    # script that CTest runs after the discovery's own, on the list it made.
    if(ARG_LABELS)
        set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
        file(WRITE "${labels_script}"
            "if(${target}_TESTS)\n"
            "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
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
