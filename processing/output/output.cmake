# The converter's output: the control at the end of the data-flow chain that
# turns hits, events and labels into records, and the writer of the MONPAC
# data file (no windows).
korvex_library(korvex_output
    SOURCES wardex_records.cpp dt_wardex_conv.cpp wardex_data_file.cpp
    LINKS korvex_dataflow korvex_datasets korvex_files korvex_rtl Qt6::Core)
