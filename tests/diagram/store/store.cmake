# A second process for the crash test: holds a store and waits to be killed.
add_executable(test_store_holder store_holder_main.cpp)
target_link_libraries(test_store_holder PRIVATE korvex_store)

korvex_test(test_diagram_store
    SOURCES cached_stream_test.cpp temp_stream_test.cpp killed_process_test.cpp
    LINKS korvex_store
    LABELS diagram)
target_compile_definitions(test_diagram_store PRIVATE KORVEX_STORE_HOLDER="$<TARGET_FILE:test_store_holder>")
add_dependencies(test_diagram_store test_store_holder)

# The writer/reader stress test, also run by the thread-checking build (label
# "threads"). The discovered tests take a single label through korvex_test, so
# the second one is set by a script that CTest runs after the discovery.
korvex_test(test_diagram_store_threads
    SOURCES writer_reader_test.cpp
    LINKS korvex_store
    LABELS diagram)
set(_korvex_store_labels "${CMAKE_CURRENT_BINARY_DIR}/test_diagram_store_threads_labels.cmake")
file(WRITE "${_korvex_store_labels}"
    "if(test_diagram_store_threads_TESTS)\n"
    "  set_tests_properties(\${test_diagram_store_threads_TESTS} PROPERTIES LABELS \"diagram;threads\")\n"
    "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_korvex_store_labels}")
