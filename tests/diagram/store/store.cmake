# A second process for the crash test: holds a store and waits to be killed.
add_executable(test_store_holder store_holder_main.cpp)
target_link_libraries(test_store_holder PRIVATE korvex_store)

korvex_test(test_diagram_store
    SOURCES cached_stream_test.cpp temp_stream_test.cpp killed_process_test.cpp
    LINKS korvex_store
    LABELS diagram)
target_compile_definitions(test_diagram_store PRIVATE KORVEX_STORE_HOLDER="$<TARGET_FILE:test_store_holder>")
add_dependencies(test_diagram_store test_store_holder)

# The writer/reader stress test, also run by the thread-checking build.
korvex_test(test_diagram_store_threads
    SOURCES writer_reader_test.cpp
    LINKS korvex_store
    LABELS diagram threads)
