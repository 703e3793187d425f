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
# Every test of this folder also runs in the ThreadSanitizer build (ctest -L threads):
# some of them work across threads.
set_property(DIRECTORY APPEND PROPERTY LABELS threads)
