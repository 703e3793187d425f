find_package(ZLIB REQUIRED)

korvex_library(korvex_files
    SOURCES
        compression_stream.cpp
        file.cpp
        file_utils.cpp
        memory_stream.cpp
        open_refusal.cpp
        output_folder.cpp
        scrambler.cpp
        share_lock.cpp
        sibling_file.cpp
        stream.cpp
        stream_utils.cpp
        sys_error.cpp
    LINKS korvex_text korvex_rtl ZLIB::ZLIB Qt6::Core)
