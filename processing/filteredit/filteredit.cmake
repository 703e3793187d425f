# The filter editor: the attribute menu, the tree of passes and conditions with
# its commands, and the dialog of one condition.
korvex_library(korvex_processing_filteredit
    SOURCES attr_popup.cpp tree_filter.cpp grp_filter.cpp fm_filter_condition.cpp
    LINKS korvex_processing korvex_report_tree korvex_uiparts korvex_attributes korvex_rtl
          Qt6::Widgets)

# The settings dialog of the filter processor and its settings report.
korvex_library(korvex_processing_filterdialog
    SOURCES filter_report.cpp fm_filter_processor.cpp
    LINKS korvex_processing_filteredit korvex_processing_comment korvex_report_library_ui
          korvex_report_ctrlheader korvex_report_engine korvex_report_helpers korvex_report_output
          korvex_uiparts Qt6::Widgets)
