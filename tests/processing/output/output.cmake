korvex_test(test_processing_output
    SOURCES wardex_data_file_test.cpp
    LINKS korvex_output
    LABELS processing)
