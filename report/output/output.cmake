# The RTF writer of reports (no windows): RTF paragraphs with tab stops and
# the plain-text twin of a report's text pieces.
korvex_library(korvex_report_rtf
    SOURCES rtf_writer.cpp
    LINKS korvex_rtl Qt6::Core)

# The report window: print the report through the print settings, or show it
# as RTF to copy or save; and the page-width dialog of the export.
korvex_library(korvex_report_output
    SOURCES fm_report_output.cpp fm_ask_page_size.cpp
    LINKS korvex_report_rtf korvex_report_preview korvex_report_engine korvex_report_wait
          korvex_report_helpers korvex_printer korvex_uiparts korvex_texts korvex_shell
          korvex_rtl Qt6::Widgets)
