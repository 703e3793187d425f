# The acquisition-setup file (.kac) with its parameter-set list, and the critical
# markers of a recording.
korvex_library(korvex_prisetup
    SOURCES marker_list.cpp par_master.cpp
    LINKS korvex_acquisition korvex_textblocks korvex_uicore korvex_messages korvex_files korvex_rtl
          Qt6::Core)
