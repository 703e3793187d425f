korvex_test(test_diagram_legends
    SOURCES legend_flow_test.cpp legends_test.cpp
    LINKS korvex_diagram_legends korvex_diagram_complex korvex_diagram_styles
          korvex_diagram_controls korvex_fields korvex_canvas
    LABELS diagram)
