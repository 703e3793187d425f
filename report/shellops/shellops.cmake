# The recursive folder scan (no windows).
korvex_library(korvex_report_scan
    SOURCES scan_folder_files.cpp
    LINKS Qt6::Core)

# Moving, renaming, copying and deleting to the Trash, with the programs' own
# confirmation and error boxes.
korvex_library(korvex_report_shellops
    SOURCES shell_file_operation.cpp
    LINKS korvex_files korvex_uiparts korvex_messages korvex_texts korvex_rtl Qt6::Core)
