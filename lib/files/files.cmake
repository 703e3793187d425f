find_package(ZLIB REQUIRED)

korvex_library(korvex_files
    SOURCES
        file.cpp
        memory_stream.cpp
        share_lock.cpp
        stream.cpp
        sys_error.cpp
    LINKS korvex_text korvex_rtl ZLIB::ZLIB Qt6::Core)
