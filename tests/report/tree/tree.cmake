korvex_test(test_report_tree
    SOURCES tree_view_special_test.cpp
    LINKS korvex_report_tree
    LABELS report)
