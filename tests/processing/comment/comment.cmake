korvex_test(test_processing_comment
    SOURCES comment_editor_test.cpp
    LINKS korvex_processing_comment korvex_fields korvex_textblocks Qt6::Test
    LABELS processing)
