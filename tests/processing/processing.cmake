korvex_test(test_processing_events
    SOURCES event_builder_test.cpp event_processor_test.cpp
    LINKS korvex_processing
    LABELS processing)
korvex_test(test_processing_filter
    SOURCES filter_test.cpp data_processor_test.cpp filter_processor_test.cpp
    LINKS korvex_processing
    LABELS processing)
korvex_test(test_processing_pri
    SOURCES pri_event_chain_test.cpp pri_filter_chain_test.cpp
    LINKS korvex_processing korvex_sources korvex_recordingsink korvex_prifixture Qt6::Core
    LABELS processing)
