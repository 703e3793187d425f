korvex_test(test_verification
    SOURCES verify_math_test.cpp verify_pelkp_test.cpp verify_system_test.cpp analysis_run_test.cpp
    LINKS korvex_verification korvex_verifyrun korvex_messages
    LABELS apps threads)

korvex_test(test_verification_report
    SOURCES config_document_test.cpp result_diagram_test.cpp verification_report_test.cpp
            verify_text_test.cpp
    LINKS korvex_verification_report korvex_doc_templates korvex_verifyconfig korvex_verifyrun
          korvex_messages korvex_shellfake
    LABELS apps)

korvex_test(test_quorrel_window
    SOURCES main_form_test.cpp
    LINKS korvex_verification_ui korvex_doc_templates korvex_verifyconfig korvex_verifyrun
          korvex_messages
          Qt6::Test
    LABELS apps)

# The reports and a legacy configuration document through LibreOffice and the
# poppler tools (skipped when LibreOffice is not installed).
korvex_test(test_quorrel_office
    SOURCES office_report_test.cpp
    LINKS korvex_verification_ui korvex_doc_templates korvex_verifyconfig korvex_verifyrun
          korvex_messages
          Qt6::Test
    LABELS apps office)

# The demo's driver, run as a program on fixture files.
korvex_test(test_quorrel_drive
    SOURCES quorrel_drive_test.cpp
    LINKS korvex_verifyconfig korvex_trafixture
    LABELS apps)
add_dependencies(test_quorrel_drive quorrel_drive)
target_compile_definitions(test_quorrel_drive PRIVATE
    QUORREL_DRIVE_PATH="$<TARGET_FILE:quorrel_drive>")
