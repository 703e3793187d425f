korvex_test(test_report_library
    SOURCES library_file_test.cpp
    LINKS korvex_report_library korvex_files
    LABELS report)
