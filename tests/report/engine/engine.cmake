korvex_test(test_report_engine
    SOURCES rpt_items_test.cpp rpt_table_test.cpp
    LINKS korvex_report_engine
    LABELS report)
