korvex_test(test_report_pagesettings
    SOURCES page_settings_test.cpp
    LINKS korvex_report_pagesettings
    LABELS report)
korvex_test(test_report_preview
    SOURCES print_preview_test.cpp print_to_bitmap_test.cpp
    LINKS korvex_report_preview korvex_dialogs
    LABELS report)
