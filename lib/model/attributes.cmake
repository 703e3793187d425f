# Attribute vocabulary: numbers, sets, texts and display formats.
korvex_library(korvex_attributes
    SOURCES attribute_texts.cpp attribute_format.cpp
    LINKS korvex_rtl Qt6::Core)

# Hit decoders of both hardware generations and the decibel helpers.
korvex_library(korvex_hitdecoder
    SOURCES hit_decoder.cpp hit_decoder_t3.cpp hit_decoder_q4.cpp)
