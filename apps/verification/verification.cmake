# The verification analysis of Quorrel: the channel and the system verification
# controls and the analysis run with its stage chain (no windows).
korvex_library(korvex_verification
    SOURCES verify_types.cpp verify_math.cpp dt_verify_pelkp.cpp dt_verify_system.cpp
            th_run_thread.cpp analysis_run.cpp
    LINKS korvex_markers korvex_sources korvex_dataflow korvex_uicore korvex_messages Qt6::Core)

# The configuration document and the reports with their result and summary
# files, through the word-processor layer (no windows; Qt Gui for the pictures).
korvex_library(korvex_verification_report
    SOURCES config_document.cpp result_diagram.cpp report_files.cpp verify_text.cpp
            verification_report.cpp verification_report_work.cpp channel_report.cpp
            system_report.cpp verification_stages.cpp
    LINKS korvex_verification korvex_wordproc korvex_uicore korvex_messages korvex_rtl Qt6::Gui)
