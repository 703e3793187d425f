#include "processing/core/filter_processor.h"
#include "processing/filteredit/editor/attr_popup.h"
#include "processing/filteredit/editor/fm_filter_condition.h"
#include "processing/filteredit/editor/grp_filter.h"
#include "processing/filteredit/editor/tree_filter.h"

#include "lib/model/fields/flt_variables.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/processing/processing_fixture.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::TTestSource;

class FilterCondition : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Processor = TDataControl::New<TFilterProcessor>();
        Processor->SetDataServer(Source);
        Source->Variables()->Clear();
        Condition.Setup(A_AmpdB, frGreaterEqual, 40);
        Condition.SetDataControl(Processor);
    }
    void TearDown() override { TDataControl::Free(Source); }
    void Open(bool APax = false) {
        Form.Setup(Processor, Condition, APax, TAttributes{A_AmpdB, A_Channel, A_FlagSat, A_Hits});
        Form.show();
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TTestSource* Source = nullptr;
    TFilterProcessor* Processor = nullptr; // owned by the source
    TCondition Condition;
    TfmFilterCondition Form;
};

TEST_F(FilterCondition, ShowsTheConditionWithoutTheVariableRow) {
    Open();
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Setup Filter Condition"));
    EXPECT_EQ(Form.LbAttribute()->text(), QStringLiteral("A [dB]"));
    EXPECT_EQ(Form.CbRelation()->currentText(), QStringLiteral(">="));
    EXPECT_EQ(Form.CbRelation()->count(), 6);
    EXPECT_EQ(Form.EdValue()->text(), QStringLiteral("40"));
    EXPECT_FALSE(Form.CbVariable()->isVisible());
    EXPECT_EQ(Form.width(), TfmFilterCondition::ClientWidth);
    EXPECT_EQ(Form.height(), Form.GrpCondition()->geometry().bottom() + 1 + 25 + 16);
    test::SaveWidgetImage(Form, QStringLiteral("filter_condition"));
}

TEST_F(FilterCondition, ChoosingAttributesAdjustsRelationAndValue) {
    Open();
    Form.EdValue()->setText(QStringLiteral("2.6"));
    Form.EdValue()->setModified(true);
    ASSERT_TRUE(Form.StoreValue());
    Form.ChooseAttribute(A_Hits); // an integer attribute: "=" and a rounded value
    EXPECT_EQ(Form.CbRelation()->currentText(), QStringLiteral("="));
    EXPECT_EQ(Form.WorkingCopy().Value(), 3.0f);
    Form.ChooseAttribute(A_Channel);
    EXPECT_EQ(Form.WorkingCopy().Value(), 1.0f);
    Form.ChooseAttribute(A_FlagSat);
    EXPECT_FALSE(Form.CbRelation()->isEnabled());
    EXPECT_EQ(Form.CbRelation()->currentText(), QStringLiteral("="));
    EXPECT_EQ(Form.WorkingCopy().Value(), 1.0f);
    Form.ChooseAttribute(A_AmpdB);
    EXPECT_TRUE(Form.CbRelation()->isEnabled());
    Form.CbRelation()->setCurrentIndex(0);
    Q_EMIT Form.CbRelation()->activated(0);
    EXPECT_EQ(Form.WorkingCopy().Relation(), frLower);
}

// The visible attribute entries of a menu and its sub-menus, in menu order.
void OfferedEntries(QMenu& AMenu, std::vector<QAction*>& AEntries) {
    for (QAction* a : AMenu.actions()) {
        if (a->menu())
            OfferedEntries(*a->menu(), AEntries);
        else if (!a->isSeparator() && a->isVisible())
            AEntries.push_back(a);
    }
}

TEST_F(FilterCondition, TheAttributeButtonOffersTheValidAttributes) {
    Open();
    std::vector<int> offered;
    TAttrPopup::SetShowMenu([&](QMenu& AMenu, const QPoint&) {
        std::vector<QAction*> entries;
        OfferedEntries(AMenu, entries);
        for (QAction* a : entries)
            offered.push_back(a->data().toInt());
        for (QAction* a : entries)
            if (a->data().toInt() == A_FlagSat)
                a->trigger();
    });
    QTest::mouseClick(Form.BtnAttribute(), Qt::LeftButton);
    TAttrPopup::SetShowMenu(nullptr);
    EXPECT_EQ(offered, (std::vector<int>{A_Channel, A_Hits, A_AmpdB, A_FlagSat}));
    // A flag: "=" and 1 (40 is at least 0.5), and the relation cannot change.
    EXPECT_EQ(Form.WorkingCopy().Attribute(), A_FlagSat);
    EXPECT_EQ(Form.CbRelation()->currentText(), QStringLiteral("="));
    EXPECT_FALSE(Form.CbRelation()->isEnabled());
    EXPECT_EQ(Form.EdValue()->text(), QStringLiteral("1"));
}

TEST_F(FilterCondition, AValueThatIsNoNumberIsRefused) {
    Open();
    Form.EdValue()->setText(QStringLiteral("4-0"));
    Form.EdValue()->setModified(true);
    EXPECT_FALSE(Form.StoreValue());
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(Form.WorkingCopy().Value(), 40.0f);
    QTest::mouseClick(Form.BtnOK(), Qt::LeftButton);
    EXPECT_TRUE(Form.isVisible()); // OK waits for a number
}

TEST_F(FilterCondition, ParametricModeChoosesTheAttributeOnly) {
    Condition.Setup(A_Param0, frNone, 0);
    Open(true);
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Select Parametric Attribute"));
    EXPECT_FALSE(Form.CbRelation()->isVisible());
    EXPECT_FALSE(Form.EdValue()->isVisible());
    Form.ChooseAttribute(A_PCTD);
    EXPECT_EQ(Form.WorkingCopy().Attribute(), A_PCTD);
    EXPECT_EQ(Form.WorkingCopy().Relation(), frNone);
}

TEST_F(FilterCondition, SecondVariableSuppliesTheValue) {
    TFltVariables& vars = *Source->Variables();
    vars.AddVariable()->SetName(QStringLiteral("Low"));
    TFltVariable* high = vars.AddVariable();
    high->SetName(QStringLiteral("High"));
    high->SetValue(72);
    TFilter& filter = Processor->Filter();
    filter.AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
    filter.Reset(Processor);
    // The editor opens the real dialog; the test picks the variable and OK.
    TGrpFilter editor;
    editor.Setup(Processor, &filter, false, TAttributes{A_AmpdB});
    editor.TreeView()->setCurrentItem(editor.TreeView()->topLevelItem(0)->child(0)->child(0));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfmFilterCondition*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_TRUE(form->CbVariable()->isVisible());
        EXPECT_EQ(form->CbVariable()->itemText(0), QStringLiteral("<no variable>"));
        EXPECT_EQ(form->CbVariable()->currentIndex(), 0);
        EXPECT_TRUE(form->EdValue()->isEnabled());
        form->CbVariable()->setCurrentIndex(2);
        Q_EMIT form->CbVariable()->activated(2);
        EXPECT_FALSE(form->EdValue()->isEnabled());
        EXPECT_EQ(form->EdValue()->text(), QStringLiteral("72"));
        QTest::mouseClick(form->BtnOK(), Qt::LeftButton);
    });
    EXPECT_TRUE(editor.EditSelected());
    EXPECT_TRUE(seen);
    const TCondition* c = filter.GetCondition(1, 1);
    EXPECT_EQ(c->VarIndex(), 2);
    EXPECT_EQ(c->Value(), 72.0f);
    EXPECT_EQ(editor.TreeView()->topLevelItem(0)->child(0)->child(0)->text(0),
              QStringLiteral("A [dB] >= 72 (High)"));
}

TEST_F(FilterCondition, CancelLeavesTheCondition) {
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TfmFilterCondition*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->ChooseAttribute(A_Channel);
        QTest::mouseClick(form->BtnCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(TfmFilterCondition::Execute(Processor, Condition, false, TAttributes{A_Channel}));
    EXPECT_EQ(Condition.Attribute(), A_AmpdB);
}

} // namespace
} // namespace korvex
