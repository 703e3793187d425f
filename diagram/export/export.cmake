# Picture export of diagram containers: the option records and their registry
# form, the bitmap that carries its resolution, the image options dialog and the
# settings group.
korvex_library(korvex_diagram_export
    SOURCES image_options.cpp bitmap_res.cpp options_image.cpp grp_export_bitmap.cpp
            render_bitmap.cpp recorded_bitmap.cpp save_dialog_image.cpp bitmap_clipboard.cpp
    LINKS korvex_imaging korvex_diagram_controls korvex_settings korvex_uiparts korvex_files
          korvex_texts korvex_rtl korvex_uishell korvex_shell Qt6::Widgets)
