# The class distances of the classifier, their list, the class comment block,
# and the classifier file (".scf") with the classifier's settings. No windows.
korvex_library(korvex_traclassify
    SOURCES
        classifier.cpp
        classifier_file.cpp
    LINKS korvex_tramatrix korvex_trafft korvex_matrix korvex_textblocks korvex_xml korvex_files korvex_rtl
        Qt6::Core Qt6::Xml)
