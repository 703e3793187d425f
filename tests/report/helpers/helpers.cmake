korvex_test(test_report_helpers
    SOURCES position_saver_test.cpp window_helpers_test.cpp
    LINKS korvex_report_helpers korvex_dialogs korvex_shell
    LABELS report)
korvex_test(test_report_treeimages
    SOURCES data_control_images_test.cpp
    LINKS korvex_report_treeimages
    LABELS report)
