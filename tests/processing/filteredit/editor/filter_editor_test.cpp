#include "processing/core/filter.h"
#include "processing/core/filter_processor.h"
#include "processing/filteredit/editor/attr_popup.h"
#include "processing/filteredit/editor/grp_filter.h"
#include "processing/filteredit/editor/tree_filter.h"

#include "lib/model/attributes/attribute_texts.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/processing/processing_fixture.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvex {
namespace {

using test::TTestSource;

// A filter processor under a source, so that the conditions have their texts.
class FilterEditor : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Processor = TDataControl::New<TFilterProcessor>();
        Processor->SetDataServer(Source);
        TGrpFilter::SetConditionDialog(
            [this](TDataControl*, TCondition& C, bool Pax, const TAttributes& Valid) {
                QString text;
                C.GetString(true, true, true, text);
                DialogSaw << text;
                DialogPax = Pax;
                DialogValid = Valid;
                if (Answer)
                    C.SetValue(C.Value() + 100); // the user's edit
                return Answer;
            });
    }
    void TearDown() override {
        TGrpFilter::SetConditionDialog(nullptr);
        TDataControl::Free(Source);
    }
    TFilter& F() { return Processor->Filter(); }
    void Bind() { F().Reset(Processor); }
    // Passes as "[c1 & c2] [c3]", each condition "<attr> <rel> <value>".
    QString Model() {
        QStringList passes;
        for (int p = 1; p <= F().Count(); ++p) {
            QStringList conditions;
            for (int c = 1; c <= F().GetPass(p)->Count(); ++c) {
                const TCondition* cond = F().GetCondition(p, c);
                conditions << GetAttrStr(cond->Attribute()) + ' ' +
                                  FilterRelationText(cond->Relation()) + ' ' +
                                  QString::number(cond->Value());
            }
            passes << '[' + conditions.join(QStringLiteral(" & ")) + ']';
        }
        return passes.join(' ');
    }
    // The node of pass P (condition C; 0 for the pass itself); nullptr for the root.
    QTreeWidgetItem* Node(int P, int C = 0) {
        QTreeWidgetItem* root = Editor.TreeView()->topLevelItem(0);
        if (P == 0)
            return root;
        QTreeWidgetItem* pass = root->child(P - 1);
        return C == 0 ? pass : pass->child(C - 1);
    }
    QStringList TreeTexts() {
        QStringList texts;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* N, int Depth) {
            texts << QString(Depth * 2, ' ') + N->text(0);
            for (int i = 0; i < N->childCount(); ++i)
                walk(N->child(i), Depth + 1);
        };
        walk(Editor.TreeView()->topLevelItem(0), 0);
        return texts;
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TTestSource* Source = nullptr;
    TFilterProcessor* Processor = nullptr; // owned by the source
    TGrpFilter Editor;
    bool Answer = true;
    QStringList DialogSaw;
    bool DialogPax = false;
    TAttributes DialogValid;
};

TEST_F(FilterEditor, TreeShowsPassesAndConditions) {
    auto* p1 = F().AddFilterPass();
    p1->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    p1->AddCondition()->Setup(A_Channel, frEqual, 3);
    F().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    F().AddFilterPass();
    Bind();
    Editor.Setup(Processor, &F(), false, TAttributes{A_AmpdB, A_Channel});
    EXPECT_EQ(Editor.title(), QStringLiteral("Filter sequence:"));
    EXPECT_EQ(
        TreeTexts(),
        (QStringList{"AE data passes filter...",
                     "  if all these conditions are true:", "    A [dB] >= 40 and", "    CHAN = 3",
                     "  or this condition is true:", "    A [dB] >= 60", "  or <no condition>"}));
    EXPECT_EQ(Editor.TreeView()->currentItem(), Node(0));
    EXPECT_TRUE(Editor.ActAddAnd()->isEnabled());
    EXPECT_TRUE(Editor.ActFormula()->isEnabled());
    EXPECT_FALSE(Editor.ActEdt()->isEnabled()); // the root is selected
    Editor.ShowFilterText();
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("AE data passes filter if\n\n"
                                                "(A [dB] >= 40 AND CHAN = 3) OR (A [dB] >= 60)"));
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtInformation);
}

// A filter built by Build, the node selected (pass, condition; 0 0 the root), a
// command and the dialog's answer; the filter afterwards and what the dialog saw.
struct TCommandRow {
    const char* Name;
    std::function<void(TFilter&)> Build;
    int SelPass;
    int SelCondition;
    void (TGrpFilter::*Command)();
    bool Answer;
    const char* Model;
    const char* DialogSaw; // nullptr: the dialog is not opened
};

void A40(TFilter& F) {
    F.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
}
void A40OrC3(TFilter& F) {
    A40(F);
    F.AddFilterPass()->AddCondition()->Setup(A_Channel, frEqual, 3);
}
void A40AndC3(TFilter& F) {
    auto* p = F.AddFilterPass();
    p->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    p->AddCondition()->Setup(A_Channel, frEqual, 3);
}
void EmptyPass(TFilter& F) {
    F.AddFilterPass();
}

const std::vector<TCommandRow> kCommands = {
    {"AndOnA40AddsA41", A40, 1, 1, &TGrpFilter::AddAnd, true, "[A >= 40 & A >= 141]",
     "A [dB] >= 41"},
    {"AndCancelledRemovesTheCondition", A40, 1, 1, &TGrpFilter::AddAnd, false, "[A >= 40]",
     "A [dB] >= 41"},
    {"AndOnAPassCopiesItsLastCondition", A40AndC3, 1, 0, &TGrpFilter::AddAnd, true,
     "[A >= 40 & CHAN = 3 & CHAN = 104]", "CHAN = 4"},
    {"AndOnTheRootOfAnEmptyFilterMakesAPass", [](TFilter&) {}, 0, 0, &TGrpFilter::AddAnd, true,
     "[A >= 100]", "A [dB] >= 0"},
    {"OrOnAnEmptyFilterUsesTheEmptyPass", EmptyPass, 0, 0, &TGrpFilter::AddOr, true, "[A >= 100]",
     "A [dB] >= 0"},
    {"OrOnConditionsAddsASecondPass", A40, 1, 1, &TGrpFilter::AddOr, true, "[A >= 40] [A >= 140]",
     "A [dB] >= 40"},
    {"OrCancelledLeavesTheNewPassEmpty", A40, 1, 1, &TGrpFilter::AddOr, false, "[A >= 40] []",
     "A [dB] >= 40"},
    {"DeleteTheOnlyConditionOfOneOfTwoPasses", A40OrC3, 2, 1, &TGrpFilter::DeleteSelected, true,
     "[A >= 40]", nullptr},
    {"DeleteTheOnlyConditionOfTheOnlyPass", A40, 1, 1, &TGrpFilter::DeleteSelected, true, "[]",
     nullptr},
    {"DeleteTheOnlyPassLeavesAnEmptyPass", A40AndC3, 1, 0, &TGrpFilter::DeleteSelected, true, "[]",
     nullptr},
    {"DeleteOnTheRootDoesNothing", A40, 0, 0, &TGrpFilter::DeleteSelected, true, "[A >= 40]",
     nullptr},
    {"DuplicateAPass", A40AndC3, 1, 0, &TGrpFilter::DuplicateSelected, true,
     "[A >= 40 & CHAN = 3] [A >= 40 & CHAN = 3]", nullptr},
    {"DuplicateACondition", A40OrC3, 1, 1, &TGrpFilter::DuplicateSelected, true,
     "[A >= 40 & A >= 40] [CHAN = 3]", nullptr},
};

class FilterEditorCommand : public FilterEditor,
                            public ::testing::WithParamInterface<TCommandRow> {};

TEST_P(FilterEditorCommand, ChangesTheFilter) {
    const TCommandRow& row = GetParam();
    row.Build(F());
    Bind();
    Editor.Setup(Processor, &F(), false, TAttributes{A_AmpdB, A_Channel});
    Editor.TreeView()->setCurrentItem(Node(row.SelPass, row.SelCondition));
    Answer = row.Answer;
    (Editor.*row.Command)();
    EXPECT_EQ(Model(), QString::fromUtf8(row.Model));
    if (row.DialogSaw) {
        EXPECT_EQ(DialogSaw, QStringList{QString::fromUtf8(row.DialogSaw)});
    } else {
        EXPECT_TRUE(DialogSaw.isEmpty());
    }
    // The tree follows the filter: one node per pass below the root.
    EXPECT_EQ(Node(0)->childCount(), F().Count());
}

INSTANTIATE_TEST_SUITE_P(Table, FilterEditorCommand, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilterEditor, DuplicateSelectsTheCopy) {
    A40AndC3(F());
    Bind();
    Editor.Setup(Processor, &F(), false, {});
    Editor.TreeView()->setCurrentItem(Node(1, 2));
    Editor.DuplicateSelected();
    EXPECT_EQ(Editor.TreeView()->GetActiveCondition(), F().GetCondition(1, 3));
}

// Dragging the node (pass, condition) onto the node (pass, condition).
struct TDropRow {
    const char* Name;
    int FromPass, FromCondition, ToPass, ToCondition;
    bool Accepted;
    const char* Model;
};

const std::vector<TDropRow> kDrops = {
    {"ConditionOntoAnotherPassBecomesItsFirst", 1, 2, 2, 0, true, "[A >= 40] [CHAN = 3 & A >= 60]"},
    {"ConditionOntoAConditionOfAnotherPassTakesItsPlace", 1, 1, 2, 1, true,
     "[CHAN = 3] [A >= 40 & A >= 60]"},
    {"ConditionOntoAConditionOfItsPass", 1, 2, 1, 1, true, "[CHAN = 3 & A >= 40] [A >= 60]"},
    {"PassOntoAPassTakesItsPlace", 2, 0, 1, 0, true, "[A >= 60] [A >= 40 & CHAN = 3]"},
    {"PassOntoAConditionIsRefused", 2, 0, 1, 1, false, "[A >= 40 & CHAN = 3] [A >= 60]"},
    {"NodeOntoItselfIsRefused", 1, 1, 1, 1, false, "[A >= 40 & CHAN = 3] [A >= 60]"},
    {"ConditionOntoTheRootIsRefused", 1, 1, 0, 0, false, "[A >= 40 & CHAN = 3] [A >= 60]"},
};

class FilterEditorDrop : public FilterEditor, public ::testing::WithParamInterface<TDropRow> {};

TEST_P(FilterEditorDrop, FollowsTheDropRules) {
    const TDropRow& row = GetParam();
    A40AndC3(F());
    F().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
    Bind();
    Editor.Setup(Processor, &F(), false, {});
    QTreeWidgetItem* from = Node(row.FromPass, row.FromCondition);
    QTreeWidgetItem* to = Node(row.ToPass, row.ToCondition);
    EXPECT_EQ(Editor.CanDrop(from, to), row.Accepted);
    Editor.DropNode(from, to);
    EXPECT_EQ(Model(), QString::fromUtf8(row.Model));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterEditorDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilterEditor, ParametricModeShowsOneConditionAndEditsOnlyIt) {
    Bind();
    Editor.Setup(Processor, &F(), true, TAttributes{A_AmpdB, A_Param3, A_PCTD});
    EXPECT_TRUE(F().IsPaxFilter());
    EXPECT_EQ(F().PaxFilterAttr(), A_Param0);
    ASSERT_EQ(Node(0)->childCount(), 1);
    EXPECT_EQ(Node(0)->text(0), QStringLiteral("Parametric Plane for..."));
    EXPECT_FALSE(Editor.ActAddAnd()->isEnabled());
    EXPECT_FALSE(Editor.ActAddOr()->isEnabled());
    Editor.TreeView()->setCurrentItem(Node(0)->child(0));
    Editor.AddAnd();
    Editor.DeleteSelected();
    EXPECT_EQ(Model(), QStringLiteral("[PA0 na 0]"));
    EXPECT_TRUE(Editor.EditSelected());
    EXPECT_TRUE(DialogPax);
    EXPECT_EQ(DialogValid, (TAttributes{A_Param3, A_PCTD})); // the parametric ones only
}

TEST_F(FilterEditor, DeleteAndEditNeedTheTreeFocus) {
    A40(F());
    Bind();
    Editor.Setup(Processor, &F(), false, {});
    Editor.show();
    Editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
    Editor.TreeView()->setFocus();
    Editor.TreeView()->setCurrentItem(Node(1, 1));
    ASSERT_TRUE(Editor.TreeView()->hasFocus());
    EXPECT_TRUE(Editor.ActDel()->isEnabled());
    EXPECT_TRUE(Editor.ActEdt()->isEnabled());
    EXPECT_TRUE(Editor.ActDuplicate()->isEnabled());
    Editor.TreeView()->setCurrentItem(Node(1));
    EXPECT_TRUE(Editor.ActDel()->isEnabled());
    EXPECT_FALSE(Editor.ActEdt()->isEnabled());
    Editor.TreeView()->clearFocus();
    EXPECT_FALSE(Editor.ActDel()->isEnabled());
}

// --- attribute menu ---

QStringList TopLevel(QMenu& AMenu) {
    QStringList texts;
    for (QAction* a : AMenu.actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST(AttrPopup, OneOfferedGroupIsShownWithoutItsGroupLevel) {
    TAttrPopup popup;
    popup.AttrsEnabled().AddFromSet(TAttributes{A_AmpdB, A_Channel, A_Counts});
    popup.AttrsDisabled().Add(A_Counts);
    popup.AttrsSelected().Add(A_AmpdB);
    QMenu* menu = popup.PopupMenu();
    const QString amp = GetAttrStr(A_AmpdB) + '\t' + GetAttrDescription(A_AmpdB);
    EXPECT_EQ(TopLevel(*menu),
              (QStringList{GetAttrStr(A_Channel) + '\t' + GetAttrDescription(A_Channel), amp}));
    for (QAction* a : menu->actions()) {
        if (a->text() == amp) {
            EXPECT_TRUE(a->isChecked());
            EXPECT_EQ(a->data().toInt(), int(A_AmpdB));
        }
    }
}

TEST(AttrPopup, SeveralGroupsKeepTheirLevelAndTheChoiceIsReported) {
    TAttrPopup popup;
    popup.AttrsEnabled().AddFromSet(TAttributes{A_AmpdB, A_PCTD});
    std::vector<TAttributeID> reported;
    popup.SetOnAttrClicked([&](TAttributeID A) { reported.push_back(A); });
    QMenu* menu = popup.PopupMenu();
    const QStringList captions = AttrGroupCaptions();
    ASSERT_EQ(menu->actions().size(), captions.size());
    QMenu* pax = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const bool offered = a->text() == QStringLiteral("Hit Results") ||
                             a->text() == QStringLiteral("Parametric Results");
        EXPECT_EQ(a->isEnabled(), offered) << a->text().toStdString();
        if (a->text() == QStringLiteral("Parametric Results"))
            pax = a->menu();
    }
    ASSERT_NE(pax, nullptr);
    // Separators inside the group stay, disabled.
    int separators = 0;
    QAction* pctd = nullptr;
    for (QAction* a : pax->actions()) {
        separators += a->isSeparator() ? 1 : 0;
        if (a->data().toInt() == int(A_PCTD))
            pctd = a;
    }
    EXPECT_EQ(separators, 4);
    ASSERT_NE(pctd, nullptr);
    EXPECT_TRUE(pctd->isVisible());

    TAttrPopup::SetShowMenu([&](QMenu&, const QPoint&) { pctd->trigger(); });
    EXPECT_TRUE(popup.Execute(nullptr, 10, 10));
    EXPECT_EQ(popup.AttrClicked(), A_PCTD);
    TAttrPopup::SetShowMenu([](QMenu&, const QPoint&) {});
    EXPECT_FALSE(popup.Execute(nullptr, 10, 10));
    EXPECT_EQ(popup.AttrClicked(), A_none);
    TAttrPopup::SetShowMenu(nullptr);
    EXPECT_EQ(reported, std::vector<TAttributeID>{A_PCTD});
}

} // namespace
} // namespace korvex
