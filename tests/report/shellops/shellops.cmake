korvex_test(test_report_shellops
    SOURCES scan_folder_files_test.cpp shell_file_operation_test.cpp
    LINKS korvex_report_scan korvex_report_shellops korvex_messages
    LABELS report)
