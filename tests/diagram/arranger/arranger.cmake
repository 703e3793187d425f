korvex_test(test_diagram_arranger
    SOURCES arrange_layout_test.cpp arranger_test.cpp
    LINKS korvex_diagram_arranger korvex_diagram_complex korvex_diagram_controls korvex_canvas
    LABELS diagram)
