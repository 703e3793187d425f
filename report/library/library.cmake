# The settings-library entry files, the kinds' folders and the names of new
# entries (no windows).
korvex_library(korvex_report_library
    SOURCES library_file.cpp
    LINKS korvex_report_scan korvex_files korvex_text Qt6::Core)
