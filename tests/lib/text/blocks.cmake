korvex_test(test_text_blocks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/huge_blocks_test.cpp
    LINKS korvex_textblocks
    LABELS lib)
