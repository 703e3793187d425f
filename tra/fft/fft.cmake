# The in-place complex transform, the window tables and the short-time spectra
# of the classifier. No windows, no other transform library.
korvex_library(korvex_trafft
    SOURCES
        fft.cpp
        fft_kernels.cpp
    LINKS Qt6::Core)
# Every product and sum is rounded on its own, as the plain loops round them:
# the code for processors with fused multiply-adds must not contract them.
target_compile_options(korvex_trafft PRIVATE -ffp-contract=off)
