korvex_test(test_pri_setup
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_test.cpp
    LINKS korvex_prisetup korvex_prirecords_kac korvex_prirecords
    LABELS pri)
