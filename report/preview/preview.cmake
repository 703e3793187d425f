# The page settings of a print (no windows): size and position of the printed
# area on the paper, the stored print settings and the repaint delay.
korvex_library(korvex_report_pagesettings
    SOURCES page_settings.cpp
    LINKS korvex_settings korvex_rtl Qt6::Core)

# The print settings window, the component that opens it, and the export of
# its pages as pictures with the "Print to Bitmap" dialog.
korvex_library(korvex_report_preview
    SOURCES fm_bitmap_setup.cpp fm_print_preview.cpp page_bitmap.cpp print_pages.cpp
            print_preview_paint.cpp print_preview_printer.cpp print_preview_texts.cpp
            print_preview_zoom.cpp print_to_bitmap.cpp preview_dialog.cpp
    LINKS korvex_report_pagesettings korvex_printer korvex_diagram_export korvex_report_wait
          korvex_report_helpers korvex_uiparts korvex_uicore korvex_texts korvex_shell
          Qt6::Widgets)
