# Small window helpers shared by the windows of the programs: the help-key form,
# list-view column widths, menu and action builders, recursive enabling of child
# controls and the window-position saver.
korvex_library(korvex_report_helpers
    SOURCES form_f1_help.cpp list_view_columns.cpp window_helpers.cpp position_saver.cpp
    LINKS korvex_uiparts korvex_settings korvex_dialogs korvex_texts korvex_shell Qt6::Widgets)

# The data-flow tree's pictures for the windows (kept apart so that programs
# without a data-flow tree do not link it).
korvex_library(korvex_report_treeimages
    SOURCES data_control_images.cpp
    LINKS korvex_dataflow_ui Qt6::Widgets)
