# The settings-library entry files, the kinds' folders and the names of new
# entries (no windows).
korvex_library(korvex_report_library
    SOURCES library_file.cpp
    LINKS korvex_report_scan korvex_files korvex_text Qt6::Core)

# The library panel (folder tree, sortable entry list) and the save dialog.
korvex_library(korvex_report_library_ui
    SOURCES tv_directory.cpp list_view_sort.cpp pn_library.cpp fm_library_save.cpp
    LINKS korvex_report_library korvex_report_tree korvex_report_shellops korvex_report_helpers
          korvex_report_treeimages korvex_uiparts korvex_messages korvex_texts korvex_rtl Qt6::Widgets)
