# The report engine: report items (labels, memos, label lists, bands) that
# measure themselves for a drawing target and print page by page.
korvex_library(korvex_report_engine
    SOURCES rpt_items.cpp rpt_table.cpp rpt_report.cpp
    LINKS korvex_report_wait korvex_diagram_controls korvex_fields korvex_uiparts korvex_canvas Qt6::Widgets)
