korvex_test(test_model_acquisition
    SOURCES base_clock_test.cpp
    LINKS korvex_acquisition
    LABELS lib)
