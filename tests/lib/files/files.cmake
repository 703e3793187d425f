# A second process for the sharing and shutdown tests: holds a file open with a
# share mode, or registers a temporary file and exits.
add_executable(test_files_holder file_holder_main.cpp)
target_link_libraries(test_files_holder PRIVATE korvex_files)

korvex_test(test_files
    SOURCES file_test.cpp file_utils_test.cpp stream_test.cpp compression_test.cpp
            open_refusal_test.cpp one_writer_test.cpp in_place_test.cpp trash_test.cpp
            output_set_test.cpp
    LINKS korvex_files
    LABELS lib)
target_compile_definitions(test_files PRIVATE KORVEX_FILES_HOLDER="$<TARGET_FILE:test_files_holder>")
add_dependencies(test_files test_files_holder)
