korvex_test(test_processing_filteredit
    SOURCES filter_editor_test.cpp filter_condition_test.cpp
    LINKS korvex_processing_filteredit Qt6::Test
    LABELS processing)
korvex_test(test_processing_filterdialog
    SOURCES filter_processor_dialog_test.cpp
    LINKS korvex_processing_filterdialog Qt6::Test
    LABELS processing)
