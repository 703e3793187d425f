korvex_test(test_model_hitdecoder
    SOURCES hit_decoder_test.cpp
    LINKS korvex_hitdecoder
    LABELS lib)
