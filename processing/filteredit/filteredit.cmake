# The filter editor: the attribute menu, the tree of passes and conditions with
# its commands, and the dialog of one condition.
korvex_library(korvex_processing_filteredit
    SOURCES attr_popup.cpp tree_filter.cpp grp_filter.cpp fm_filter_condition.cpp
    LINKS korvex_processing korvex_report_tree korvex_uiparts korvex_attributes korvex_rtl
          Qt6::Widgets)
