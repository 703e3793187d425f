korvex_test(test_text_unicodes
    SOURCES unicodes_test.cpp
    LINKS korvex_text
    LABELS lib)
