# Hit decoders of both hardware generations and the decibel helpers.
korvex_library(korvex_hitdecoder
    SOURCES hit_decoder.cpp hit_decoder_t3.cpp hit_decoder_q4.cpp)
