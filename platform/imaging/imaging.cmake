# The colour quantiser and the BMP, PNG and JPEG writers of the picture export
# (libpng and libjpeg where Qt's writers lack an option).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
korvex_library(korvex_imaging
    SOURCES quantiser.cpp bmp_writer.cpp png_writer.cpp jpeg_writer.cpp
    LINKS PNG::PNG JPEG::JPEG Qt6::Gui)
