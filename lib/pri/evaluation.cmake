# The PRI side of the evaluation framework: the analysis context of a PRI source,
# its data-set classes and the evaluators of their attributes.
korvex_library(korvex_prieval
    SOURCES data_set_pri.cpp analysis_info_pri.cpp eval_pri.cpp tick_quotient.cpp
    LINKS korvex_datasets korvex_pri korvex_acquisition korvex_hitdecoder korvex_rtl Qt6::Core)
