korvex_test(test_report_pagesettings
    SOURCES page_settings_test.cpp
    LINKS korvex_report_pagesettings
    LABELS report)
