# The in-place complex transform, the window tables and the short-time spectra
# of the classifier. No windows, no other transform library.
korvex_library(korvex_trafft
    SOURCES
        fft.cpp
    LINKS Qt6::Core)
