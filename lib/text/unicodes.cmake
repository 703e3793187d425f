korvex_library(korvex_text
    SOURCES unicodes.cpp
    LINKS korvex_rtl Qt6::Core)
