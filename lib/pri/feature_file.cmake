# The transient feature file (.trf), written by the classifier and read by the PRI
# data sources.
korvex_library(korvex_prifeature
    SOURCES feature_file.cpp
    LINKS korvex_files korvex_uicore korvex_rtl Qt6::Core)
