korvex_test(test_diagram_complex
    SOURCES container_layout_test.cpp complex_control_test.cpp
    LINKS korvex_diagram_complex korvex_diagram_controls korvex_canvas
    LABELS diagram)
