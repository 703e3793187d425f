#include "processing/comment/comment_editor.h"

#include "lib/model/fields/field_evaluator.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// The entry of Menu whose caption begins with Macro.
QAction* Entry(QMenu& Menu, const QString& Macro) {
    for (QAction* action : Menu.actions()) {
        if (action->text() == Macro || action->text().startsWith(Macro + u'\t'))
            return action;
    }
    return nullptr;
}

std::unique_ptr<TFieldEvaluator> PageEvaluator() {
    auto evaluator = TFieldEvaluator::Create();
    evaluator->AddField("=[Page]", "Page number", QString("1"));
    evaluator->AddField("=[NumPages]", "", QString("2"));
    return evaluator;
}

TEST(CommentEditor, EmptyPartsBecomeInvisible) {
    const struct {
        const char* name;
        QString caption;
        QString text;
        bool captionVisible;
        bool commentVisible;
    } rows[] = {
        {"caption cleared", "", "some text", false, true},
        {"text cleared", "Title", "", true, false},
        {"both kept", "Title", "some text", true, true},
    };
    for (const auto& row : rows) {
        THugeComment block;
        block.SetCaption("old caption");
        block.SetText("old text");
        block.SetCaptionVisible(true);
        block.SetCommentVisible(true);
        TPnCapComment panel;
        panel.SetComment(block);
        EXPECT_EQ(panel.CommentCaption(), "old caption");
        EXPECT_EQ(panel.MoComment()->Memo()->toPlainText(), "old text");
        panel.SetCommentCaption(row.caption);
        panel.MoComment()->Memo()->setPlainText(row.text);
        THugeComment result;
        panel.GetComment(result);
        EXPECT_EQ(result.Caption(), row.caption) << row.name;
        EXPECT_EQ(result.Text(), row.text) << row.name;
        EXPECT_EQ(result.CaptionVisible(), row.captionVisible) << row.name;
        EXPECT_EQ(result.CommentVisible(), row.commentVisible) << row.name;
    }
}

TEST(CommentEditor, PanelTitles) {
    TPnCapComment panel;
    EXPECT_EQ(panel.TitleCaption(), "Title:");
    EXPECT_EQ(panel.TitleComment(), "Comment:");
    EXPECT_TRUE(panel.MoComment()->Tools()->isHidden());
}

TEST(CommentEditor, PanelAndPageLayout) {
    QTabWidget pages;
    auto* tab = new TTabComment(&pages);
    THugeComment block;
    tab->SetComment(&block);
    pages.resize(400, 300);
    pages.show();
    pages.setCurrentWidget(tab);
    TPnCapComment& panel = *tab->PnCapComment();
    EXPECT_EQ(panel.geometry(), tab->rect().adjusted(8, 8, -8, -8));
    const QRect caption = panel.EdCaption()->geometry();
    const QRect memo = panel.MoComment()->geometry();
    EXPECT_EQ(caption.topLeft(), QPoint(0, 0));
    EXPECT_EQ(caption.width(), panel.width());
    EXPECT_EQ(memo, QRect(0, caption.bottom() + 1 + 4, panel.width(),
                          panel.height() - caption.bottom() - 1 - 4));
    // Without tools the memo starts at 20 and ends 8 above the box's bottom.
    EXPECT_EQ(panel.MoComment()->Memo()->geometry(),
              QRect(8, 20, memo.width() - 16, memo.height() - 28));
}

TEST(CommentEditor, TabWithoutBlockLeavesBlockUntouched) {
    QTabWidget pages;
    auto* tab = new TTabComment(&pages);
    EXPECT_EQ(tab->objectName(), "TabComment");
    EXPECT_EQ(pages.tabText(pages.indexOf(tab)), "Comment");
    tab->SetComment(nullptr);
    EXPECT_FALSE(pages.isTabVisible(pages.indexOf(tab)));
    THugeComment block;
    block.SetCaption("kept");
    tab->PnCapComment()->SetCommentCaption("typed");
    tab->GetComment(block);
    EXPECT_EQ(block.Caption(), "kept");

    tab->SetComment(&block);
    EXPECT_TRUE(pages.isTabVisible(pages.indexOf(tab)));
    tab->PnCapComment()->SetCommentCaption("typed");
    tab->GetComment(block);
    EXPECT_EQ(block.Caption(), "typed");
}

TEST(CommentEditor, MacroMenuInsertsAtCursor) {
    const auto evaluator = PageEvaluator();
    TEditBox box;
    box.resize(300, 60);
    box.SetFieldEvaluator(evaluator.get());
    QAction* page = Entry(*box.MacroPopup(), "=[Page]");
    QAction* pages = Entry(*box.MacroPopup(), "=[NumPages]");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(page->text(), "=[Page]\tPage number");
    EXPECT_EQ(page->toolTip(), "Page number");
    EXPECT_EQ(pages->text(), "=[NumPages]");

    box.Edit()->setText("ab");
    box.Edit()->setCursorPosition(1);
    pages->trigger();
    EXPECT_EQ(box.Edit()->text(), "a=[NumPages]b");

    // The memo's tool panel offers the same fields and replaces the selection.
    TMemoToolsBox memoBox;
    memoBox.SetFieldEvaluator(evaluator.get());
    EXPECT_FALSE(memoBox.Tools()->BtnMacro()->isHidden());
    memoBox.Memo()->setPlainText("xy");
    memoBox.Memo()->selectAll();
    Entry(*memoBox.Tools()->MacroPopup(), "=[Page]")->trigger();
    EXPECT_EQ(memoBox.Memo()->toPlainText(), "=[Page]");
}

TEST(CommentEditor, MacroButtonOnlyWithEvaluator) {
    TEditBox box;
    box.resize(300, 60);
    box.show(); // a hidden widget gets its resize only when shown
    EXPECT_TRUE(box.BtnMacro()->isHidden());
    EXPECT_EQ(box.Edit()->geometry(), QRect(8, 20, 284, box.Edit()->height()));
    EXPECT_EQ(box.height(), box.Edit()->geometry().bottom() + 1 + 8);

    const auto evaluator = PageEvaluator();
    box.SetFieldEvaluator(evaluator.get());
    EXPECT_FALSE(box.BtnMacro()->isHidden());
    EXPECT_EQ(box.Edit()->width(), 284 - 23 - 8);
    EXPECT_EQ(box.BtnMacro()->geometry(), QRect(8 + 253 + 8, 20, 23, box.Edit()->height()));

    TToolPanel tools;
    tools.SetMacroInfo(evaluator.get(), nullptr);
    EXPECT_TRUE(tools.BtnMacro()->isHidden()) << "no edit to insert into";
}

TEST(CommentEditor, ToolButtonsChangeTheirPart) {
    for (const bool isComment : {true, false}) {
        THugeComment block;
        block.SetCaptionVisible(false);
        block.SetCommentVisible(false);
        TMemoToolsBox box;
        box.SetComment(&block, isComment);
        QTest::mouseClick(box.Tools()->BtnRight(), Qt::LeftButton);
        box.Tools()->CbVisible()->click();
        EXPECT_EQ(isComment ? block.CommentAlign() : block.CaptionAlign(), taRightJustify)
            << isComment;
        EXPECT_EQ(isComment ? block.CommentVisible() : block.CaptionVisible(), true) << isComment;
        EXPECT_EQ(isComment ? block.CaptionAlign() : block.CommentAlign(),
                  isComment ? taCenter : taLeftJustify);
        EXPECT_EQ(box.Memo()->document()->defaultTextOption().alignment(), Qt::AlignRight);
        EXPECT_TRUE(box.Tools()->BtnRight()->isChecked());
        EXPECT_FALSE(box.Tools()->BtnLeft()->isChecked());
    }
}

TEST(CommentEditor, DisableControlsMakesEditsReadOnly) {
    TPnCapComment panel;
    panel.DisableControls();
    EXPECT_TRUE(panel.EdCaption()->Edit()->isReadOnly());
    EXPECT_TRUE(panel.MoComment()->Memo()->isReadOnly());
    EXPECT_EQ(panel.EdCaption()->Edit()->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace korvex
