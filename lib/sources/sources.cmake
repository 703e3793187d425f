# File data sources and the PRI data sources of both hardware generations.
korvex_library(korvex_sources
    SOURCES
        companion_files.cpp
        file_data_source.cpp
        ae_data_source.cpp
        primary_recording.cpp
        data_source_aet3.cpp
        data_source_aeq4.cpp
        primary_data_source.cpp
    LINKS korvex_datasource korvex_dataflow korvex_prieval korvex_prisetup korvex_prifeature korvex_prigain korvex_pri
          korvex_online korvex_fields korvex_acquisition korvex_ini korvex_files korvex_uicore
          korvex_dialogs korvex_rtl Qt6::Core)
