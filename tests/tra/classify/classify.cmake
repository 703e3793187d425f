korvex_test(test_traclassify
    SOURCES classifier_test.cpp classifier_file_test.cpp set_classification_test.cpp
    LINKS korvex_traclassify korvex_classifierfixture korvex_trafixture korvex_files Qt6::Xml
    LABELS tra)
