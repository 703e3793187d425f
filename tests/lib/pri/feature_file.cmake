korvex_test(test_pri_feature_file
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/feature_file_test.cpp
    LINKS korvex_prifeature korvex_prirecords
    LABELS pri)
# Every test of this folder also runs in the ThreadSanitizer build (ctest -L threads):
# some of them work across threads.
set_property(DIRECTORY APPEND PROPERTY LABELS threads)
