korvex_test(test_model_fields
    SOURCES field_evaluator_test.cpp flt_variables_test.cpp
    LINKS korvex_fields korvex_messages
    LABELS lib)
