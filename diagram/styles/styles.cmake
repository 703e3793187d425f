# Curve colours, graph styles and the renderer of symbols, lines and legend marks.
korvex_library(korvex_diagram_styles
    SOURCES curve_colors.cpp graph_style.cpp draw_styles.cpp
    LINKS korvex_diagram_controls korvex_canvas Qt6::Gui)
