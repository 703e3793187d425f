korvex_test(test_diagram_scatter
    SOURCES single_corr_test.cpp
    LINKS korvex_diagram_scatter korvex_diagram_diagrams korvex_store korvex_canvas Qt6::Widgets
    LABELS diagram)
