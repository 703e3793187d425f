# Acquisition parameters: base clock, channels, online filters, parameter sets,
# the hardware-settings file and the parametric converter.
korvex_library(korvex_acquisition
    SOURCES
        base_clock.cpp
        acquisition_types.cpp
        ae_channel.cpp
        pax_channel.cpp
        basic_par_admin.cpp
        hit_set_condition.cpp
        online_filter.cpp
        par_admin.cpp
        par_admin_list.cpp
        pax_converter.cpp
    LINKS korvex_channeltypes korvex_inputdevices korvex_hitdecoder korvex_attributes korvex_textblocks
          korvex_pri korvex_files korvex_text korvex_settings korvex_messages korvex_rtl Qt6::Core)
korvex_separate_sources(par_admin.cpp par_admin_list.cpp pax_channel.cpp pax_converter.cpp)
