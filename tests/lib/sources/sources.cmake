korvex_test(test_sources
    SOURCES companion_files_test.cpp pri_source_test.cpp prisource_tool_test.cpp
            recording_check_test.cpp
    LINKS korvex_sources korvex_recordingsink korvex_prifixture korvex_prirecords korvex_dialogs Qt6::Core
    LABELS lib)
add_dependencies(test_sources prisource)
target_compile_definitions(test_sources PRIVATE PRISOURCE_PATH="$<TARGET_FILE:prisource>")
# The sources stepped on a worker thread while the window thread takes the
# acquisition program's messages: the program of the ThreadSanitizer build.
korvex_test(test_sources_threads
    SOURCES online_source_test.cpp stepping_test.cpp
    LINKS korvex_sources korvex_recordingsink korvex_acqsim korvex_prifixture korvex_prirecords korvex_dialogs
          Qt6::Core
    LABELS lib threads)
