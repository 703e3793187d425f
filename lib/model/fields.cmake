# Field evaluator, message list and filter variables.
korvex_library(korvex_fields
    SOURCES macro_field.cpp field_evaluator.cpp msg_list.cpp flt_variables.cpp
    LINKS korvex_textblocks korvex_files korvex_text korvex_messages korvex_rtl Qt6::Core)
