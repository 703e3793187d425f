korvex_test(test_model_acquisition
    SOURCES base_clock_test.cpp ae_channel_test.cpp online_filter_test.cpp par_admin_test.cpp
            pax_converter_test.cpp
    LINKS korvex_acquisition
    LABELS lib)
