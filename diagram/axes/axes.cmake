# Nice label steps, the axis label list and the scalers (user value <-> pixel):
# numbers in, numbers out, measured through an injected text measurer.
korvex_library(korvex_diagram_axes
    SOURCES nice_steps.cpp axis_labels.cpp scalers.cpp
    LINKS korvex_canvas Qt6::Gui)
