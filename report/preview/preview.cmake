# The page settings of a print (no windows): size and position of the printed
# area on the paper, the stored print settings and the repaint delay.
korvex_library(korvex_report_pagesettings
    SOURCES page_settings.cpp
    LINKS korvex_settings korvex_rtl Qt6::Core)
