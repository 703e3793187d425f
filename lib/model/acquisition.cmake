korvex_library(korvex_acquisition
    SOURCES base_clock.cpp acquisition_types.cpp
    LINKS Qt6::Core)
