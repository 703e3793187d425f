# Text labels and curve legends that size themselves to their text on every
# drawing target, and the row flow of legend entries.
korvex_library(korvex_diagram_legends
    SOURCES legend_flow.cpp label_legend.cpp legend_control.cpp
    LINKS korvex_diagram_styles korvex_diagram_controls korvex_fields korvex_uiparts korvex_canvas
          Qt6::Widgets)
