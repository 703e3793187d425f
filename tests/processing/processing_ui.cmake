korvex_test(test_processing_ui
    SOURCES event_properties_test.cpp
    LINKS korvex_processing_ui
    LABELS processing)
