korvex_library(korvex_fields
    SOURCES macro_field.cpp field_evaluator.cpp msg_list.cpp
    LINKS Qt6::Core)
