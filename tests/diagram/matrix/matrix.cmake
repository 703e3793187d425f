korvex_test(test_diagram_matrix
    SOURCES vector_test.cpp
    LINKS korvex_matrix
    LABELS diagram)
