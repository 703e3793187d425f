# The class distances of the classifier, their list, the class comment block,
# the classifier file (".scf") with the classifier's settings, and the
# classification of TRA sets with its report and splitting script. No windows.
korvex_library(korvex_traclassify
    SOURCES
        classifier.cpp
        classifier_file.cpp
        set_classification.cpp
        classifier_outputs.cpp
    LINKS korvex_trafiles korvex_tramatrix korvex_trafft korvex_matrix korvex_textblocks korvex_xml korvex_files korvex_rtl
        Qt6::Core Qt6::Xml)
