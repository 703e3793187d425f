find_package(ZLIB REQUIRED)

korvex_library(korvex_files
    SOURCES
        compression_stream.cpp
        file.cpp
        file_names.cpp
        file_utils.cpp
        in_place.cpp
        memory_stream.cpp
        open_refusal.cpp
        read_file.cpp
        output_folder.cpp
        output_set.cpp
        scrambler.cpp
        share_lock.cpp
        sibling_file.cpp
        stream.cpp
        stream_utils.cpp
        sys_error.cpp
        trash.cpp
    LINKS korvex_fileopen korvex_text korvex_rtl ZLIB::ZLIB Qt6::Core)
