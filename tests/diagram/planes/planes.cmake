korvex_test(test_diagram_planes
    SOURCES planes_test.cpp
    LINKS korvex_diagram_planes korvex_diagram_diagrams korvex_matrix korvex_canvas Qt6::Widgets
    LABELS diagram)
