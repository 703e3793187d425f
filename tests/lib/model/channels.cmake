korvex_test(test_model_channels
    SOURCES channel_types_test.cpp
    LINKS korvex_channeltypes
    LABELS lib)
