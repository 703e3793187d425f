korvex_test(test_diagram_scatter
    SOURCES single_corr_test.cpp
    LINKS korvex_diagram_scatter korvex_diagram_diagrams korvex_store korvex_canvas Qt6::Widgets
    LABELS diagram)

# A worker appending while the window thread paints, also run by the
# thread-checking build.
korvex_test(test_diagram_scatter_threads
    SOURCES scatter_threads_test.cpp
    LINKS korvex_diagram_scatter korvex_diagram_diagrams korvex_store korvex_canvas Qt6::Widgets
    LABELS diagram threads)
