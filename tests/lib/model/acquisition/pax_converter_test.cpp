#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_converter.h"
#include "tests/lib/model/model_test_files.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(PaxConverter, FreshConverterAndHighGainRange) {
    TPaxConverter conv;
    const TPaxConvChannel* c2 = conv.GetChannel(2);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->MilliVolts(1000), 312.5f);
    EXPECT_EQ(c2->UserUnits(1000), 312.5f);
    EXPECT_EQ(c2->ShortName.Text(), QStringLiteral("PA2U"));
    EXPECT_EQ(c2->UnitText.Text(), QStringLiteral("[mV]"));
    EXPECT_EQ(conv.GetChannel(8), nullptr);
    EXPECT_EQ(conv.GetChannelOfAttr(A_PaxEu7), conv.GetChannel(7));
    EXPECT_EQ(conv.GetChannelOfAttr(A_Param0), nullptr);

    TParAdmin p;
    p.NewPaxChannel(2)->SetHighGain(true);
    TPaxChannel* far = p.NewPaxChannel(9);
    far->SetHighGain(true);
    far->SetName(QStringLiteral("FAR"));
    conv.InitPAXRange(p);
    EXPECT_EQ(conv.GetChannel(2)->MilliVolts(1000), 31.25f);
    EXPECT_EQ(conv.GetChannel(1)->MilliVolts(1000), 312.5f);
}

TEST(PaxConverter, TransfersIgnoreNumbersAboveSeven) {
    TParAdmin p;
    TPaxChannel* c = p.NewPaxChannel(3);
    c->SetName(QStringLiteral("LOAD"));
    c->SetUnitText(QStringLiteral("[kN]"));
    c->SetOffset(2.0f);
    c->SetFactor(0.5f);
    p.NewPaxChannel(12)->SetName(QStringLiteral("X12"));
    TPaxConverter conv;
    conv.GetFromParAdmin(p);
    EXPECT_EQ(conv.GetChannel(3)->ShortName.Text(), QStringLiteral("LOAD"));
    EXPECT_EQ(conv.GetChannel(3)->UserUnits(1000), (312.5f - 2.0f) * 0.5f);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(conv.GetChannel(i)->ShortName.Text(), QStringLiteral("X12"));
    conv.GetChannel(3)->LongName = QStringLiteral("Load cell");
    conv.SetToParAdmin(p);
    EXPECT_EQ(p.FindLogPaxChannel(3)->LongName(), QStringLiteral("Load cell"));
    EXPECT_EQ(p.FindLogPaxChannel(12)->Name(), QStringLiteral("X12"));
}

TEST(PaxConverter, BlockGoldenBytesRoundTripAndRejection) {
    TPaxConverter conv;
    conv.GetChannel(1)->LongName = QString(40, QLatin1Char('L'));
    conv.GetChannel(1)->Factor = 2.5f;
    conv.GetChannel(1)->mvFactor = 0.03125f;
    const QString name = test::TempFileName(QStringLiteral("conv.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return conv.Save(f); });
    ASSERT_EQ(b.size(), 3072);
    EXPECT_EQ(b.left(16), QByteArray("ParamConvert\0\0\0\0", 16));
    EXPECT_EQ(test::U16At(b, 16), 256);
    EXPECT_EQ(test::U16At(b, 18), 3072);
    EXPECT_EQ(test::I32At(b, 20), 3072);
    EXPECT_EQ(test::U16At(b, 24), 8);
    EXPECT_EQ(b.mid(44, 5), QByteArray("PA0U\0", 5));
    EXPECT_EQ(b.mid(300 + 8, 32), QByteArray(31, 'L') + QByteArray(1, '\0'))
        << "40 characters cut to 31 bytes";
    EXPECT_EQ(test::F32At(b, 300 + 188), 2.5f);
    EXPECT_EQ(b.mid(2092, 980), QByteArray(980, '\0'));

    TPaxConverter back;
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.GetChannel(1)->LongName.Text(), QString(31, QLatin1Char('L')));
    EXPECT_EQ(back.GetChannel(1)->Factor, 2.5f);
    EXPECT_EQ(back.GetChannel(1)->mvFactor, 0.3125f) << "mvFactor is not stored";

    QByteArray bad = b;
    test::PutU16At(bad, 16, 257);
    test::WriteBytes(name, bad);
    ASSERT_FALSE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f); }));
    EXPECT_EQ(back.GetChannel(1)->LongName.Text(), QStringLiteral("Par. 1 in user units"))
        << "defaults stay";
    EXPECT_EQ(back.GetChannel(1)->Factor, 1.0f);
}

} // namespace
} // namespace korvex
