korvex_test(test_report_rtf
    SOURCES rtf_writer_test.cpp
    LINKS korvex_report_rtf
    LABELS report)
korvex_test(test_report_output
    SOURCES report_output_test.cpp
    LINKS korvex_report_output korvex_dialogs
    LABELS report)
