korvex_test(test_diagram_axes
    SOURCES nice_steps_test.cpp axis_labels_test.cpp scalers_test.cpp
    LINKS korvex_diagram_axes
    LABELS diagram)
korvex_separate_sources(scalers_test.cpp)
