# The processing core: event builder, filter conditions, passes and filters, the
# data processor base with its control sub-lists, the event processor, the
# filter processor and the hook to the report window.
korvex_library(korvex_processing
    SOURCES
        event_builder.cpp
        ev_chan_list.cpp
        condition.cpp
        filter_pass.cpp
        filter.cpp
        data_processor.cpp
        control_sub_list.cpp
        event_processor.cpp
        filter_processor.cpp
        sig_digits_text.cpp
    LINKS korvex_report_library korvex_datasource korvex_dataflow korvex_datasets korvex_fields korvex_textblocks korvex_files
          korvex_attributes korvex_dialogs korvex_rtl Qt6::Core)
