# The classifier run: the worker-thread services (message boxes from any
# thread, progress objects), the set walker of a TRA file that can follow a
# file being recorded, the run that classifies every set, and the feature sets
# of a classifier builder. No windows of their own: boxes go to the message
# service on the window thread.
korvex_library(korvex_traclassrun
    SOURCES
        thread_services.cpp
        tr_thread.cpp
        run_classifier.cpp
        features.cpp
    LINKS korvex_traclassify korvex_prifeature korvex_trafiles korvex_tramatrix korvex_text
          korvex_uicore korvex_online korvex_messages korvex_files korvex_rtl Qt6::Core)
