#include "lib/model/fields/flt_variables.h"
#include "lib/text/blocks/huge_string.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/lib/model/model_test_files.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(FltVariables, FreshListAndNumbers) {
    TFltVariables vars;
    EXPECT_EQ(vars.Count(), 32);
    EXPECT_EQ(vars.GetVariable(1)->Name(), QStringLiteral("Variable1"));
    EXPECT_EQ(vars.GetVariable(32)->Name(), QStringLiteral("Variable32"));
    EXPECT_EQ(vars.GetVariable(0), nullptr);
    EXPECT_EQ(vars.GetVariable(33), nullptr);
    EXPECT_TRUE(vars.SaveVars());
}

TEST(FltVariables, ResetChainsOffsets) {
    TFltVariables vars;
    vars.GetVariable(1)->SetValue(10);
    vars.GetVariable(1)->SetAutoOffset(3);
    vars.GetVariable(2)->SetAutoOffset(5);
    vars.GetVariable(3)->SetAutoOffset(1);
    vars.GetVariable(4)->SetValue(7);
    vars.Reset();
    EXPECT_EQ(vars.GetVariable(1)->AutoOffset(), 0.0f);
    EXPECT_EQ(vars.GetVariable(1)->Value(), 10.0f);
    EXPECT_EQ(vars.GetVariable(2)->Value(), 15.0f);
    EXPECT_EQ(vars.GetVariable(3)->Value(), 16.0f) << "offsets accumulate";
    EXPECT_EQ(vars.GetVariable(4)->Value(), 7.0f) << "no offset: the value stays";
}

TEST(FltVariables, BlockRoundTripAndRejection) {
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService scope(boxes);
    TFltVariables vars;
    vars.SetSaveVars(false);
    vars.GetVariable(2)->SetValue(1.5f);
    vars.GetVariable(2)->SetName(QStringLiteral("Pressure"));
    vars.GetVariable(2)->Description().SetText(QStringLiteral("bar above ambient"));
    const QString name = test::TempFileName(QStringLiteral("vars.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return vars.Save(f); });
    ASSERT_EQ(b.size(), vars.TotalSize());
    EXPECT_EQ(boxes.Count(), 0) << "sizes agree: no error box";
    EXPECT_EQ(b.left(16), QByteArray("FilterVariables\0", 16));
    EXPECT_EQ(test::U16At(b, 16), 64);
    EXPECT_EQ(test::I32At(b, 20), b.size());
    EXPECT_EQ(test::U16At(b, 24), 32);
    const int second = 64 + vars.GetVariable(1)->TotalSize();
    EXPECT_EQ(test::U16At(b, second), 128);
    EXPECT_EQ(test::U16At(b, second + 2), 256);
    EXPECT_EQ(test::F32At(b, second + 8), 1.5f);
    EXPECT_EQ(b.mid(second + 12, 9), QByteArray("Pressure\0", 9));
    EXPECT_EQ(b.mid(second + 128, 11), QByteArray("THugeString"));

    TFltVariables back;
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.Count(), 32);
    EXPECT_EQ(back.GetVariable(2)->Name(), QStringLiteral("Pressure"));
    EXPECT_EQ(back.GetVariable(2)->Description().Text(), QStringLiteral("bar above ambient"));
    TFltVariables copy;
    copy.Assign(back);
    EXPECT_EQ(copy.GetVariable(2)->Value(), 1.5f);

    QByteArray bad = b;
    test::PutU16At(bad, second + 2, 257);
    test::WriteBytes(name, bad);
    ASSERT_FALSE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.Count(), 1) << "variables after the failed one are discarded";
}

} // namespace
} // namespace korvex
