korvex_library(korvex_textblocks
    SOURCES huge_string.cpp huge_comment.cpp
    LINKS korvex_xml korvex_files korvex_text korvex_rtl Qt6::Core Qt6::Xml)
korvex_separate_sources(huge_comment.cpp)
