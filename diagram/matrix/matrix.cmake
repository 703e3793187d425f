korvex_library(korvex_matrix
    SOURCES
        boolean_vector.cpp
        single_vector.cpp
        vector_block.cpp
    LINKS korvex_files korvex_rtl Qt6::Core)
