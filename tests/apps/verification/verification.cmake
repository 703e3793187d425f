korvex_test(test_verification
    SOURCES verify_math_test.cpp verify_pelkp_test.cpp verify_system_test.cpp analysis_run_test.cpp
    LINKS korvex_verification korvex_verifyrun korvex_messages
    LABELS apps)

korvex_test(test_verification_report
    SOURCES config_document_test.cpp verification_report_test.cpp
    LINKS korvex_verification_report korvex_doc_templates korvex_verifyconfig korvex_verifyrun
          korvex_messages
    LABELS apps)

korvex_test(test_quorrel_window
    SOURCES main_form_test.cpp
    LINKS korvex_verification_ui korvex_doc_templates korvex_verifyconfig korvex_messages
          Qt6::Test
    LABELS apps)
