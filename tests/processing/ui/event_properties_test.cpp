#include "processing/core/event_processor.h"
#include "processing/core/sig_digits_text.h"
#include "processing/ui/fm_event_properties.h"
#include "processing/ui/grd_event_chan.h"
#include "processing/ui/grp_ev_channels.h"
#include "processing/ui/grp_ev_times.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korvex {
namespace {

class EventProperties : public ::testing::Test {
protected:
    void SetUp() override {
        Builder.SetChanFunction(1, ecoNorm);
        Builder.SetChanFunction(2, ecoNorm);
        Form.Setup(&Builder);
        Grid = Form.GrpChannels()->Grid();
    }
    void Type(const QString& AKeys) { QTest::keyClicks(Grid, AKeys); }
    void Enter() { QTest::keyClick(Grid, Qt::Key_Return); }
    QString Cell(int ARow, int AColumn) const { return Grid->item(ARow, AColumn)->text(); }
    std::vector<int> Channels() const {
        std::vector<int> v;
        for (int i = 1; i <= Grid->List().Count(); ++i)
            v.push_back(Grid->List().GetEntry(i)->Channel);
        return v;
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TEventBuilder Builder;
    TfmEventProperties Form;
    TGrdEventChan* Grid = nullptr;
};

TEST_F(EventProperties, GridShowsTheChannelTableAndTheNewRow) {
    ASSERT_EQ(Grid->rowCount(), 3);
    EXPECT_EQ(Grid->horizontalHeaderItem(0)->text(), QStringLiteral("Line"));
    EXPECT_EQ(Grid->horizontalHeaderItem(2)->text(), QStringLiteral("Function"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("1:"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("2"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("Normal"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("*"));
    EXPECT_EQ(Grid->currentRow(), 0);
    EXPECT_EQ(Grid->currentColumn(), TGrdEventChan::ColChan);
    test::SaveWidgetImage(Form, QStringLiteral("event_properties"));
}

TEST_F(EventProperties, ChannelOutOfRangeIsRefusedAndRestored) {
    Type(QStringLiteral("300"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("300"));
    Enter();
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Channel not in range 1..255!"));
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtError);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(Grid->currentColumn(), TGrdEventChan::ColChan);
    Type(QStringLiteral("2"));
    Enter();
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("Channel 2 already used in line 2!"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1"));
    Type(QStringLiteral("x")); // not a digit: refused by the validator
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(Builder.GetChanFunction(1), ecoNorm);
}

TEST_F(EventProperties, FunctionKeysSetAndDelete) {
    Enter(); // channel 1 kept, on to the function column
    EXPECT_EQ(Grid->currentColumn(), TGrdEventChan::ColFunc);
    Type(QStringLiteral("g"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("Guard"));
    EXPECT_EQ(Builder.GetChanFunction(1), ecoGuard);
    Type(QStringLiteral("C"));
    EXPECT_EQ(Builder.GetChanFunction(1), ecoCombined);
    Type(QStringLiteral("q")); // any other key does nothing
    EXPECT_EQ(Builder.GetChanFunction(1), ecoCombined);
    Type(QStringLiteral("U"));
    EXPECT_EQ(Channels(), std::vector<int>{2});
    EXPECT_EQ(Builder.GetChanFunction(1), ecoUnused);
    EXPECT_EQ(Grid->rowCount(), 2);
    EXPECT_EQ(Boxes.Count(), 0);
}

TEST_F(EventProperties, TypingOnTheNewRowFirstAddsTheNextChannel) {
    Grid->setCurrentCell(2, TGrdEventChan::ColChan);
    Type(QStringLiteral("7"));
    EXPECT_EQ(Channels(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Builder.GetChanFunction(3), ecoNorm);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("7"));
    Enter();
    EXPECT_EQ(Channels(), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(Builder.GetChanFunction(7), ecoNorm);
    EXPECT_EQ(Builder.GetChanFunction(3), ecoUnused);
    EXPECT_EQ(Grid->rowCount(), 4);
    test::SaveWidgetImage(Form, QStringLiteral("event_properties_channel_7_added"));
}

TEST_F(EventProperties, ChangedChannelIsSortedWhenTheRowChanges) {
    Type(QStringLiteral("9"));
    Enter();
    EXPECT_EQ(Channels(), (std::vector<int>{9, 2}));
    Enter(); // to the channel column of the next row
    EXPECT_EQ(Channels(), (std::vector<int>{2, 9}));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2:"));
    Grid->setCurrentCell(0, TGrdEventChan::ColChan);
    Type(QStringLiteral("0"));
    Enter(); // 0 deletes the entry
    EXPECT_EQ(Channels(), std::vector<int>{9});
    EXPECT_EQ(Builder.GetChanFunction(2), ecoUnused);
}

TEST_F(EventProperties, TimeFieldsShowSignificantDigitsAndWarnOnBadNumbers) {
    TGrpEvTimes* times = Form.GrpTimes();
    EXPECT_EQ(times->EdFHCDT()->text(), QStringLiteral("2"));
    Builder.SetDT1XMax(0.25f);
    Builder.SetDTNXMax(12345678.0f);
    times->ShowValues();
    EXPECT_EQ(times->EdDT1XMax()->text(), QStringLiteral("0.25"));
    EXPECT_EQ(times->EdDTNXMax()->text(), QStringLiteral("1.235e+7"));

    times->EdFHCDT()->clear();
    QTest::keyClicks(times->EdFHCDT(), QStringLiteral("1-e"));
    EXPECT_EQ(times->EdFHCDT()->text(), QStringLiteral("1e")); // no sign
    QTest::keyClick(times->EdFHCDT(), Qt::Key_Return);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtWarning);
    EXPECT_EQ(Builder.FHCDT(), 2.0f);
    EXPECT_EQ(times->EdFHCDT()->text(), QStringLiteral("2"));

    times->EdFHCDT()->clear();
    QTest::keyClicks(times->EdFHCDT(), QStringLiteral("3.5"));
    QTest::keyClick(times->EdFHCDT(), Qt::Key_Return);
    EXPECT_EQ(Builder.FHCDT(), 3.5f);
    times->ChkAllowDuplicates()->click();
    EXPECT_TRUE(Builder.AllowDuplicates());
}

TEST_F(EventProperties, TimeFieldsTakeWhatTheyShowAndRefuseWhatTheBuilderCannotHold) {
    TGrpEvTimes* times = Form.GrpTimes();
    QLineEdit* edit = times->EdDTNXMax();
    Builder.SetDTNXMax(12345678.0f);
    times->ShowValues();
    ASSERT_EQ(edit->text(), QStringLiteral("1.235e+7"));

    // The shown text edited in place: its last digit replaced.
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.235e+9"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Boxes.Count(), 0);
    EXPECT_EQ(Builder.DTNXMax(), 1.235e9f);
    EXPECT_EQ(edit->text(), QStringLiteral("1.235e+9"));

    // Beyond single precision: the conversion error, the value stays.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1e39"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Boxes.Last().Type, dialogs::TMsgDlgType::mtWarning);
    EXPECT_EQ(Boxes.Last().Text, QStringLiteral("'1e39' is not a valid floating point value"));
    EXPECT_EQ(Builder.DTNXMax(), 1.235e9f);
    EXPECT_EQ(edit->text(), QStringLiteral("1.235e+9"));

    // A "+" only right after the exponent letter.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("+2+e+3"));
    EXPECT_EQ(edit->text(), QStringLiteral("2e+3"));

    // The largest time shows whole (nine characters) and is kept when left.
    Builder.SetDTNXMax(3.4e38f);
    times->ShowValues();
    EXPECT_EQ(edit->text(), QStringLiteral("3.400e+38"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Builder.DTNXMax(), 3.4e38f);
    EXPECT_EQ(Boxes.Count(), 1);
}

TEST_F(EventProperties, LayoutFollowsTheDialogUnits) {
    const double f = Form.ScaleFactor();
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Event Builder Settings"));
    EXPECT_EQ(Form.width(), int(std::nearbyint(580 * f)));
    EXPECT_EQ(Form.BtnOK()->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(Form.BtnOK()->isDefault());
    EXPECT_NEAR(Form.BtnCancel()->geometry().right() + 1, Form.width() - 8 * f, 1.0);
    EXPECT_EQ(Form.GrpChannels()->x(), int(std::nearbyint(8 * f)));
    EXPECT_LT(Form.GrpChannels()->geometry().right(), Form.GrpTimes()->x());
}

// Presses a button of the modal dialog once the event loop runs.
void PressLater(bool AOk, bool AToggleDuplicates) {
    QTimer::singleShot(0, [AOk, AToggleDuplicates] {
        auto* form = qobject_cast<TfmEventProperties*>(QApplication::activeModalWidget());
        if (!form)
            return;
        if (AToggleDuplicates)
            form->GrpTimes()->ChkAllowDuplicates()->click();
        (AOk ? form->BtnOK() : form->BtnCancel())->click();
    });
}

TEST(EventPropertiesExecute, OkAssignsTheWorkingCopyBack) {
    TOwnedControl<TEventProcessor> processor = MakeControl<TEventProcessor>();
    processor->EventBuilder().SetChanFunction(4, ecoGuard);
    RegisterEventPropertiesDialog();
    int notified = 0;
    processor->SetOnNotifyModified([&](TDataControl*, TNotifyModifiedFlags) { ++notified; });
    PressLater(false, true);
    EXPECT_FALSE(processor->EditProperties(nullptr, -1));
    EXPECT_FALSE(processor->EventBuilder().AllowDuplicates());
    PressLater(true, true);
    EXPECT_TRUE(processor->EditProperties(nullptr, -1));
    EXPECT_TRUE(processor->EventBuilder().AllowDuplicates());
    EXPECT_EQ(processor->EventBuilder().GetChanFunction(4), ecoGuard);
    EXPECT_EQ(notified, 1);
    TEventProcessor::SetPropertiesDialog(nullptr);
}

TEST(SigDigitsText, SevenSignificantDigits) {
    struct TRow {
        long double Value;
        const char* Text;
    };
    const TRow rows[] = {
        {0, "0"},         {2.0L, "2"},          {0.25L, "0.25"},         {12345678, "1.235e+7"},
        {-2.5L, "-2.5"},  {1234567, "1234567"}, {-1234567, "-1.235e+6"}, {100, "100"},
        {0.001L, "0.001"}};
    for (const TRow& r : rows)
        EXPECT_EQ(SigDigitsText7(r.Value), QString::fromLatin1(r.Text)) << double(r.Value);
    EXPECT_EQ(StripTrailingZeros(QStringLiteral("100")), QStringLiteral("100"));
    EXPECT_EQ(StripTrailingZeros(QStringLiteral(".500")), QStringLiteral(".500"));
}

} // namespace
} // namespace korvex
