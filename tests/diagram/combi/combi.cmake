korvex_test(test_diagram_combi
    SOURCES combi_test.cpp
    LINKS korvex_diagram_combi korvex_diagram_scatter korvex_diagram_planes korvex_diagram_arranger
          korvex_diagram_export korvex_diagram_legends korvex_diagram_diagrams korvex_canvas
          korvex_fields korvex_dialogs Qt6::Test Qt6::Widgets
    LABELS diagram)
