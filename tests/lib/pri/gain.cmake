korvex_test(test_pri_gain
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gain_test.cpp
    LINKS korvex_prigain korvex_prirecords korvex_prifixture
    LABELS pri)
