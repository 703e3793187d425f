# Complex controls with their popup menus, containers that lay out their
# children by alignment, and the info window.
korvex_library(korvex_diagram_complex
    SOURCES container_layout.cpp complex_control.cpp control_container.cpp hint_info.cpp
    LINKS korvex_diagram_controls korvex_uiparts korvex_canvas Qt6::Widgets)
