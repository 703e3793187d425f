korvex_test(test_diagram_controls
    SOURCES target_info_test.cpp basic_control_test.cpp
    LINKS korvex_diagram_controls korvex_canvas
    LABELS diagram)
