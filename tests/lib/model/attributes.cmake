korvex_test(test_model_attributes
    SOURCES attribute_texts_test.cpp attribute_format_test.cpp
    LINKS korvex_attributes
    LABELS lib)

korvex_test(test_model_hitdecoder
    SOURCES hit_decoder_test.cpp
    LINKS korvex_hitdecoder
    LABELS lib)
