# Data sets, their pools and evaluators, and the analysis context of a source.
korvex_library(korvex_datasets
    SOURCES
        general_set_id.cpp
        data_set_generic.cpp
        pool.cpp
        eval_generic.cpp
        analysis_info.cpp
        attribute_list.cpp
        rate_handler.cpp
        event_records.cpp
        processing_texts.cpp
    LINKS korvex_acquisition korvex_attributes korvex_messages korvex_rtl Qt6::Core)

# User attributes, their evaluators and mapper, and the basic data that owns the
# mapper. They reach the data-flow tree only through IAttributeSource.
korvex_library(korvex_userattr
    SOURCES
        user_attr_types.cpp
        basic_data.cpp
        user_attr_mapper.cpp
        user_attribute.cpp
        u_attr_state.cpp
        user_attr_handler.cpp
        evaluator.cpp
        eval_statistics.cpp
        eval_operators.cpp
        eval_ranges.cpp
        eval_rates.cpp
    LINKS korvex_datasets korvex_files korvex_text korvex_messages korvex_rtl Qt6::Core)

# Data controls and servers: the nodes of the data-flow tree.
korvex_library(korvex_dataflow
    SOURCES data_control.cpp data_server.cpp control_list.cpp
    LINKS korvex_userattr korvex_datasets korvex_fields korvex_textblocks korvex_text korvex_messages korvex_rtl
          Qt6::Core)

# The data source: root of the tree, stepping contract and text-file output.
korvex_library(korvex_datasource
    SOURCES data_source.cpp text_encoding.cpp stream_writer.cpp text_file_dialog.cpp
    LINKS korvex_dataflow korvex_userattr korvex_datasets korvex_acquisition korvex_fields korvex_uicore
          korvex_files korvex_text korvex_messages korvex_rtl Qt6::Core)

# Window parts of the tree: the properties menu items, the tree pictures and the
# text-file dialog.
korvex_library(korvex_dataflow_ui
    SOURCES menu_item_dt.cpp tree_pictures.cpp save_text_file_dialog.cpp
    LINKS korvex_datasource korvex_dataflow korvex_rtl Qt6::Widgets)
korvex_separate_sources(user_attribute.cpp)
