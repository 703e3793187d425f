# The caption-and-comment editor that processor dialogs show: caption edit,
# comment memo, alignment and visibility tools, macro menus.
korvex_library(korvex_processing_comment
    SOURCES macro_menu.cpp comment_editor.cpp
    LINKS korvex_fields korvex_textblocks korvex_uiparts korvex_texts Qt6::Widgets)
