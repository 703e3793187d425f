#Picture export of diagram containers : the option records and their registry
#form, the bitmap that carries its resolution, and the rendering.
korvex_library(korvex_diagram_export SOURCES image_options.cpp bitmap_res.cpp LINKS korvex_imaging
                   korvex_diagram_controls korvex_settings korvex_uiparts Qt6::Widgets)
