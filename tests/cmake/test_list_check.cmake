# Runs with cmake -P: registers stand-in programs labelled "threads" the way
# korvex_discover_tests does, in a CTest project of their own under
# KORVEX_WORK_DIR, and runs "ctest -L threads" there, once with a test for each
# suite and once with a test for each case (KORVEX_TEST_CASES=1). A program
# that lists a test runs it; one that is not built, cannot list its tests or
# lists none stands as one failing test, and the labelled run fails.
# The stand-ins are shell scripts that answer --gtest_list_tests.
cmake_minimum_required(VERSION 3.25)

foreach(_var KORVEX_SOURCE_DIR KORVEX_CTEST KORVEX_WORK_DIR)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "${_var} is not set")
    endif()
endforeach()

# Writes the stand-in program AName that prints the lines of AListing ("/"
# ends a line) for --gtest_list_tests and ends with AStatus.
function(write_stand_in AName AListing AStatus)
    string(REPLACE "/" "\\n" AListing "${AListing}")
    file(WRITE "${KORVEX_WORK_DIR}/${AName}"
        "#!/bin/sh\n"
        "if [ \"$1\" = --gtest_list_tests ]; then printf '${AListing}'; fi\n"
        "exit ${AStatus}\n")
    file(CHMOD "${KORVEX_WORK_DIR}/${AName}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

set(_failures 0)
macro(fail AText)
    message(SEND_ERROR "${AText}")
    math(EXPR _failures "${_failures} + 1")
endmacro()

# Each stand-in: its name, its listing and status (none: not built), the tests
# that "ctest -L threads" finds in both modes, and whether that run passes.
set(_cases
    "lists_one|Stand./  In/|0|Stand|Stand.In|pass"
    "lists_none||0|lists_none_NO_TESTS|lists_none_NO_TESTS|fail"
    "lists_disabled|Stand./  DISABLED_In/|0|lists_disabled_NO_TESTS|lists_disabled_NO_TESTS|fail"
    "listing_fails||3|listing_fails_LIST_FAILED|listing_fails_LIST_FAILED|fail"
    "not_built|||not_built_NOT_BUILT|not_built_NOT_BUILT|fail")

file(REMOVE_RECURSE "${KORVEX_WORK_DIR}")
foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _fields "${_case}")
    list(GET _fields 0 _name)
    list(GET _fields 1 _listing)
    list(GET _fields 2 _status)
    list(GET _fields 3 _suites)
    list(GET _fields 4 _cases_found)
    list(GET _fields 5 _outcome)
    set(_project "${KORVEX_WORK_DIR}/${_name}.project")
    file(MAKE_DIRECTORY "${_project}")
    if(NOT _status STREQUAL "")
        write_stand_in("${_name}" "${_listing}" "${_status}")
    endif()
    # As korvex_discover_tests writes it for a program labelled "threads".
    file(WRITE "${_project}/CTestTestfile.cmake"
        "set(_korvex_target [==[${_name}]==])\n"
        "set(_korvex_exe [==[${KORVEX_WORK_DIR}/${_name}]==])\n"
        "set(_korvex_prefix [==[]==])\n"
        "set(_korvex_labels [==[threads]==])\n"
        "set(_korvex_workdir [==[${_project}]==])\n"
        "set(_korvex_timeout 60)\n"
        "set(_korvex_whole_shuffled [==[]==])\n"
        "include([==[${KORVEX_SOURCE_DIR}/cmake/KorvexTestList.cmake]==])\n")
    foreach(_mode suites cases)
        if(_mode STREQUAL "suites")
            set(ENV{KORVEX_TEST_CASES} 0)
            set(_expected "${_suites}")
        else()
            set(ENV{KORVEX_TEST_CASES} 1)
            set(_expected "${_cases_found}")
        endif()
        # What the label holds (the first call lists the program; the run
        # after it takes the kept listing).
        execute_process(COMMAND "${KORVEX_CTEST}" -N -L threads
            WORKING_DIRECTORY "${_project}"
            OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 60)
        string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" _lines "${_out}")
        set(_found "")
        foreach(_line IN LISTS _lines)
            string(REGEX REPLACE "^Test +#[0-9]+: " "" _line "${_line}")
            list(APPEND _found "${_line}")
        endforeach()
        if(NOT _found STREQUAL _expected)
            fail("${_name} (${_mode}): the label holds [${_found}], not [${_expected}]:\n${_out}${_err}")
        endif()
        execute_process(COMMAND "${KORVEX_CTEST}" -L threads
            WORKING_DIRECTORY "${_project}"
            OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 60)
        if(_outcome STREQUAL "pass" AND NOT _rc EQUAL 0)
            fail("${_name} (${_mode}): the labelled run failed (${_rc}):\n${_out}${_err}")
        elseif(_outcome STREQUAL "fail" AND _rc EQUAL 0)
            fail("${_name} (${_mode}): the labelled run passed:\n${_out}${_err}")
        endif()
    endforeach()
endforeach()
if(_failures GREATER 0)
    message(FATAL_ERROR "${_failures} check(s) failed")
endif()
