# The window arranger: clients in a grid of positions with nested arrangers,
# zoom, rearranging, printing and layouts described by a short code.
korvex_library(korvex_diagram_arranger
    SOURCES arrange_layout.cpp arranger.cpp
    LINKS korvex_diagram_complex korvex_diagram_controls korvex_uiparts korvex_canvas
          Qt6::Widgets)
