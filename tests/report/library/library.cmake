korvex_test(test_report_library
    SOURCES library_file_test.cpp
    LINKS korvex_report_library korvex_files
    LABELS report)

korvex_test(test_report_library_ui
    SOURCES library_panel_test.cpp
    LINKS korvex_report_library_ui korvex_messages Qt6::Test
    LABELS report)
