korvex_test(test_platform_imaging
    SOURCES writers_test.cpp quantiser_test.cpp
    LINKS korvex_imaging
    LABELS platform)
