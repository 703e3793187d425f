korvex_test(test_diagram_styles
    SOURCES graph_style_test.cpp draw_styles_test.cpp demo_render_test.cpp
    LINKS korvex_diagram_styles korvex_diagram_controls korvex_canvas Qt6::PrintSupport
    LABELS diagram)
