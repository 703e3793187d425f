korvex_test(test_diagram_export
    SOURCES image_options_test.cpp bitmap_res_test.cpp
    LINKS korvex_diagram_export
    LABELS diagram)
