# The numeric containers of the classifier: index lists, integer and double
# vectors, square and rectangular matrices with their file forms. No windows.
korvex_library(korvex_tramatrix
    SOURCES
        vectors.cpp
        matrices.cpp
    LINKS korvex_matrix korvex_files korvex_rtl Qt6::Core)
korvex_separate_sources(matrices.cpp)
