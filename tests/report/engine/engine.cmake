korvex_test(test_report_engine
    SOURCES rpt_items_test.cpp rpt_table_test.cpp rpt_report_test.cpp
    LINKS korvex_report_engine Qt6::PrintSupport
    LABELS report)
korvex_test(test_report_ctrlheader
    SOURCES rpt_control_header_test.cpp
    LINKS korvex_report_ctrlheader korvex_datasource korvex_fields
    LABELS report)
