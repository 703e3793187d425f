# The settings dialog of the event processor.
korvex_library(korvex_processing_ui
    SOURCES grd_event_chan.cpp grp_ev_channels.cpp grp_ev_times.cpp fm_event_properties.cpp
    LINKS korvex_processing korvex_uiparts korvex_texts korvex_rtl Qt6::Widgets)
