# Scatter point sets: the points in a temporary record store, thinned to one
# point per screen cell when there are many, and the ordered list of sets that
# a diagram draws on one axis.
korvex_library(korvex_diagram_scatter
    SOURCES single_corr.cpp multi_corr.cpp
    LINKS korvex_diagram_diagrams korvex_diagram_styles korvex_store korvex_diagram_controls
          korvex_canvas korvex_rtl Qt6::Widgets)
