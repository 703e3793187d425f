korvex_test(test_report_wait
    SOURCES fm_wait_test.cpp select_option_dialog_test.cpp
    LINKS korvex_report_wait korvex_report_helpers korvex_dialogs korvex_shell
    LABELS report)
