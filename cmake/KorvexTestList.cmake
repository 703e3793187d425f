# Runs inside CTest, before the tests: lists the cases of one GoogleTest program
# and registers them. By default each test suite is one CTest test (one process
# runs all cases of the suite), since process start-up under the sanitizers costs
# more than most cases. With KORVEX_TEST_CASES=1 in the environment each case is
# a test of its own, so that "ctest -R Suite.Case" selects exactly one.
#
# Set by the caller: _korvex_target, _korvex_exe, _korvex_prefix, _korvex_labels,
# _korvex_workdir, _korvex_timeout, _korvex_whole_shuffled (TRUE: one more test
# runs the whole program in one process, in a random order; GoogleTest prints
# the seed, and --gtest_random_seed=<seed> repeats that order).

if("$ENV{KORVEX_TEST_CASES}" STREQUAL "" OR "$ENV{KORVEX_TEST_CASES}" STREQUAL "0")
    set(_korvex_mode suites)
else()
    set(_korvex_mode cases)
endif()

# A program that is missing, cannot list its tests or lists none stands as one
# failing test with the program's labels, so that a run of its label fails too
# rather than passing without it.
macro(_korvex_add_failing_test _korvex_test_name)
    add_test("${_korvex_prefix}${_korvex_test_name}" ${ARGN})
    if(_korvex_labels)
        set_tests_properties("${_korvex_prefix}${_korvex_test_name}" PROPERTIES LABELS "${_korvex_labels}")
    endif()
endmacro()

if(NOT EXISTS "${_korvex_exe}")
    _korvex_add_failing_test("${_korvex_target}_NOT_BUILT" "${_korvex_target}_NOT_BUILT")
    return()
endif()

# The program is listed again once it was rebuilt, or this file changed.
set(_korvex_list "${_korvex_exe}.${_korvex_mode}.ctest.cmake")
if(NOT EXISTS "${_korvex_list}" OR "${_korvex_exe}" IS_NEWER_THAN "${_korvex_list}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${_korvex_list}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${_korvex_exe}" --gtest_list_tests
        WORKING_DIRECTORY "${_korvex_workdir}"
        TIMEOUT 60
        OUTPUT_VARIABLE _korvex_out
        ERROR_VARIABLE _korvex_err
        RESULT_VARIABLE _korvex_rc)
    if(NOT _korvex_rc EQUAL 0)
        message(WARNING "${_korvex_target}: listing its tests failed (${_korvex_rc}): ${_korvex_err}")
        # A test that repeats the listing, so the failure shows in the results.
        _korvex_add_failing_test("${_korvex_target}_LIST_FAILED" "${_korvex_exe}" --gtest_list_tests)
        return()
    endif()

    # The cache holds pairs of test name and gtest filter.
    set(_korvex_text "")
    set(_korvex_suite "")
    string(REPLACE ";" "\\;" _korvex_out "${_korvex_out}")
    string(REPLACE "\n" ";" _korvex_lines "${_korvex_out}")
    foreach(_korvex_line IN LISTS _korvex_lines)
        # Parameter comments ("  # GetParam() = ...") are not part of the names.
        string(REGEX REPLACE "[ ]+#.*$" "" _korvex_line "${_korvex_line}")
        if(_korvex_line MATCHES "^([^ ].*)\\.$")
            set(_korvex_suite "${CMAKE_MATCH_1}")
            set(_korvex_suite_found FALSE)
        elseif(_korvex_line MATCHES "^  ([^ ]+)$")
            # A suite is a test once it has a case that runs.
            set(_korvex_case "${CMAKE_MATCH_1}")
            if(_korvex_case MATCHES "^DISABLED_" OR _korvex_suite MATCHES "(^|/)DISABLED_")
                continue()
            endif()
            if(_korvex_mode STREQUAL "cases")
                string(APPEND _korvex_text "list(APPEND _korvex_found "
                    "[==[${_korvex_suite}.${_korvex_case}]==] [==[${_korvex_suite}.${_korvex_case}]==])\n")
            elseif(NOT _korvex_suite_found)
                set(_korvex_suite_found TRUE)
                string(APPEND _korvex_text
                    "list(APPEND _korvex_found [==[${_korvex_suite}]==] [==[${_korvex_suite}.*]==])\n")
            endif()
        endif()
    endforeach()
    file(WRITE "${_korvex_list}" "${_korvex_text}")
endif()

# One CTest test running the program with the given arguments.
macro(_korvex_add_test _korvex_test_name)
    add_test("${_korvex_prefix}${_korvex_test_name}" "${_korvex_exe}" ${ARGN})
    set_tests_properties("${_korvex_prefix}${_korvex_test_name}" PROPERTIES
        WORKING_DIRECTORY "${_korvex_workdir}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT ${_korvex_timeout})
    if(_korvex_labels)
        set_tests_properties("${_korvex_prefix}${_korvex_test_name}" PROPERTIES LABELS "${_korvex_labels}")
    endif()
endmacro()

set(_korvex_found "")
include("${_korvex_list}")
list(LENGTH _korvex_found _korvex_count)
if(_korvex_count EQUAL 0)
    # It starts and ends well but has nothing to run (its cases left out of the
    # build, or all disabled).
    message(WARNING "${_korvex_target}: lists no test")
    _korvex_add_failing_test("${_korvex_target}_NO_TESTS" "${_korvex_target}_NO_TESTS")
    return()
endif()
set(_korvex_i 0)
while(_korvex_i LESS _korvex_count)
    list(GET _korvex_found ${_korvex_i} _korvex_name)
    math(EXPR _korvex_i "${_korvex_i} + 1")
    list(GET _korvex_found ${_korvex_i} _korvex_filter)
    math(EXPR _korvex_i "${_korvex_i} + 1")
    _korvex_add_test("${_korvex_name}" "--gtest_filter=${_korvex_filter}")
endwhile()
if(_korvex_whole_shuffled)
    _korvex_add_test("${_korvex_target}.WholeShuffled" --gtest_shuffle)
endif()
