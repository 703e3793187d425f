# Drawing targets, the custom-drawn control base, overlays, focus controls,
# the export pixel formats and the popup helpers.
korvex_library(korvex_diagram_controls
    SOURCES paint_tool.cpp graph_defaults.cpp target_info.cpp basic_control.cpp
            ghost_control.cpp focus_control.cpp pixel_formats.cpp popup_helpers.cpp
    LINKS korvex_uiparts korvex_canvas Qt6::Widgets Qt6::PrintSupport)
