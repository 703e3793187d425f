# Channel enumerations and hardware-channel texts, on their own so that the
# input-device list can use them without the whole channel model.
korvex_library(korvex_channeltypes
    SOURCES channel_types.cpp
    LINKS Qt6::Core)
