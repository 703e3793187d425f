korvex_test(test_diagram_export
    SOURCES image_options_test.cpp bitmap_res_test.cpp grp_export_bitmap_test.cpp
            render_bitmap_test.cpp save_dialog_image_test.cpp
            bitmap_clipboard_test.cpp recorded_bitmap_test.cpp
    LINKS korvex_diagram_export korvex_diagram_combi korvex_dialogs korvex_shell
    LABELS diagram)
