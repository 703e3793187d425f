korvex_test(test_pri_evaluation
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/evaluation_test.cpp
    LINKS korvex_prieval korvex_prirecords_sets
    LABELS pri)
