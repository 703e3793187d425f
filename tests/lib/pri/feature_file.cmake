korvex_test(test_pri_feature_file
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/feature_file_test.cpp
    LINKS korvex_prifeature korvex_prirecords
    LABELS pri threads)
