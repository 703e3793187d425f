# The report engine: report items (labels, memos, label lists, bands) that
# measure themselves for a drawing target and print page by page.
korvex_library(korvex_report_engine
    SOURCES rpt_items.cpp rpt_table.cpp rpt_report.cpp
    LINKS korvex_report_wait korvex_diagram_controls korvex_fields korvex_uiparts korvex_canvas Qt6::Widgets)

# The standard header of a data control's settings report (kept apart so that
# reports without data controls do not link the data-flow tree).
korvex_library(korvex_report_ctrlheader
    SOURCES rpt_control_header.cpp
    LINKS korvex_report_engine korvex_dataflow korvex_text)
