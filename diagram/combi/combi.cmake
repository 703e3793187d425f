# The ready-to-use data diagram (binned graphs and scatter sets on both y
# axes) and the container that frames a diagram with header labels, legends
# and a comment for display, rearranging and picture export.
korvex_library(korvex_diagram_combi
    SOURCES combi_diagram_2d.cpp diagram_container.cpp
    LINKS korvex_diagram_scatter korvex_diagram_planes korvex_diagram_diagrams
          korvex_diagram_legends korvex_diagram_arranger korvex_diagram_export
          korvex_diagram_complex korvex_diagram_controls korvex_fields korvex_uiparts
          korvex_canvas Qt6::Widgets)
