korvex_test(test_sources
    SOURCES companion_files_test.cpp pri_source_test.cpp online_source_test.cpp prisource_tool_test.cpp
    LINKS korvex_sources korvex_recordingsink korvex_acqsim korvex_prifixture korvex_prirecords korvex_dialogs
          Qt6::Core
    LABELS lib)
add_dependencies(test_sources prisource)
target_compile_definitions(test_sources PRIVATE PRISOURCE_PATH="$<TARGET_FILE:prisource>")
# Every test of this folder also runs in the ThreadSanitizer build (ctest -L threads):
# some of them work across threads.
set_property(DIRECTORY APPEND PROPERTY LABELS threads)
