korvex_test(test_model_fields
    SOURCES field_evaluator_test.cpp
    LINKS korvex_fields
    LABELS lib)
