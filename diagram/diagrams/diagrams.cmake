# The diagram base with its plot margins and info windows.
korvex_library(korvex_diagram_diagrams
    SOURCES diagram.cpp
    LINKS korvex_diagram_complex korvex_diagram_controls korvex_diagram_axes korvex_canvas
          Qt6::Widgets)
