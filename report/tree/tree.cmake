# The special tree view of the editors, the path splitter and the tool bar
# whose drop-down buttons open their menu from anywhere on the button.
korvex_library(korvex_report_tree
    SOURCES split_path.cpp tree_view_special.cpp tool_bar.cpp
    LINKS Qt6::Widgets)
