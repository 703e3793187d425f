korvex_library(korvex_pri
    SOURCES
        pri_label.cpp
        pri_label_list.cpp
        pri_sets.cpp
        primary_file_header.cpp
        primary_file_page.cpp
        primary_file_set.cpp
    LINKS korvex_files korvex_text korvex_rtl Qt6::Core)
