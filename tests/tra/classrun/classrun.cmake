korvex_test(test_traclassrun
    SOURCES run_classifier_test.cpp features_test.cpp
    LINKS korvex_traclassrun korvex_classifierfixture korvex_trafixture korvex_driveoutput korvex_messages
    LABELS tra threads)
