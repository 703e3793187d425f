# The input-device list of the channel boards (an XML document of its own).
korvex_library(korvex_inputdevices
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/plk2_input_device_rec.cpp
        ${CMAKE_CURRENT_LIST_DIR}/plk_input_devices_list.cpp
    LINKS korvex_channeltypes korvex_xml korvex_settings korvex_rtl Qt6::Core)
