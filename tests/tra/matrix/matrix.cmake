korvex_test(test_tramatrix
    SOURCES matrix_test.cpp
    LINKS korvex_tramatrix korvex_files
    LABELS tra)
