korvex_test(test_trafft
    SOURCES fft_test.cpp
    LINKS korvex_trafft
    LABELS tra)
