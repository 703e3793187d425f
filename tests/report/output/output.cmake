korvex_test(test_report_rtf
    SOURCES rtf_writer_test.cpp
    LINKS korvex_report_rtf
    LABELS report)
