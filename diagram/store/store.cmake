korvex_library(korvex_store
    SOURCES
        cached_stream.cpp
        read_cache_stream.cpp
        temp_stream.cpp
        write_cache_stream.cpp
    LINKS korvex_files korvex_uicore korvex_rtl Qt6::Core)
