# The wait window and the selection dialog with its group of radio buttons.
korvex_library(korvex_report_wait
    SOURCES fm_wait.cpp radio_buttons.cpp select_option_dialog.cpp
    LINKS korvex_report_helpers korvex_uiparts korvex_dialogs korvex_texts Qt6::Widgets)
