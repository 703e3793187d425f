# The diagram base with its plot margins and info windows, the 2-D axes and
# the diagram cursors.
korvex_library(korvex_diagram_diagrams
    SOURCES diagram.cpp axis_2d.cpp axis_3d.cpp axis_cursors.cpp mouse_zoom.cpp diagram_2d.cpp
    LINKS korvex_diagram_complex korvex_diagram_controls korvex_diagram_axes korvex_uiparts korvex_canvas
          Qt6::Widgets)
