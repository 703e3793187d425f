# The verification analysis of Quorrel: the channel and the system verification
# controls and the analysis run with its stage chain (no windows).
korvex_library(korvex_verification
    SOURCES verify_types.cpp verify_math.cpp dt_verify_pelkp.cpp dt_verify_system.cpp
            th_run_thread.cpp analysis_run.cpp
    LINKS korvex_markers korvex_sources korvex_dataflow korvex_uicore korvex_messages Qt6::Core)
