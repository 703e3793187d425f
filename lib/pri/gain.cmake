# The hardware records of the PRI parameter area (gain, timing, parametric
# conversion) and their translation into an acquisition parameter set.
korvex_library(korvex_prigain
    SOURCES gain_records.cpp gain_par.cpp krym4_gain_par.cpp
    LINKS korvex_acquisition korvex_hitdecoder korvex_files korvex_rtl Qt6::Core)
