korvex_test(test_diagram_diagrams
    SOURCES diagram_test.cpp axis_2d_test.cpp axis_3d_test.cpp diagram_2d_test.cpp
    LINKS korvex_diagram_diagrams korvex_diagram_complex korvex_diagram_controls korvex_canvas
          Qt6::Test Qt6::PrintSupport
    LABELS diagram)
