korvex_test(test_dataflow_datasets
    SOURCES datasets_test.cpp
    LINKS korvex_datasets
    LABELS lib)
korvex_test(test_dataflow_userattr
    SOURCES user_attr_test.cpp evaluators_test.cpp
    LINKS korvex_userattr korvex_files
    LABELS lib)
korvex_test(test_dataflow_tree
    SOURCES tree_test.cpp
    LINKS korvex_datasource korvex_fields
    LABELS lib)
korvex_test(test_dataflow_source
    SOURCES source_test.cpp
    LINKS korvex_datasource
    LABELS lib)
korvex_test(test_dataflow_ui
    SOURCES ui_test.cpp
    LINKS korvex_dataflow_ui
    LABELS lib)
korvex_test(test_dataflow_lifetime
    SOURCES tree_lifetime_test.cpp
    LINKS korvex_dataflow_ui korvex_processing
    LABELS lib threads)
