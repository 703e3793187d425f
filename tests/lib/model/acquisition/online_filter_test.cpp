#include "lib/model/acquisition/online_filter.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "tests/lib/model/model_test_files.h"

#include <gtest/gtest.h>

#include <array>

namespace korvex {
namespace {

using TSet = std::array<uint8_t, 32>;

TSet HitSet(uint8_t AChannel, uint8_t AAmplitude, uint16_t ADuration, uint16_t AEnergy,
            uint16_t ACounts) {
    TSet s{};
    s[0] = AChannel;
    s[1] = 4;
    s[9] = AAmplitude;
    s[12] = uint8_t(ADuration);
    s[13] = uint8_t(ADuration >> 8);
    s[18] = uint8_t(AEnergy);
    s[19] = uint8_t(AEnergy >> 8);
    s[22] = uint8_t(ACounts);
    s[23] = uint8_t(ACounts >> 8);
    return s;
}

struct FilterFixture : ::testing::Test {
    TParAdmin p;
    void SetUp() override {
        TAEChannel* c = p.NewAEChannel(0x0103);
        c->SetAEAvailable(true);
        c->SetCalcGaindB(34.0f);
        c->UpdateCorrfactor();
        p.BuildIndexList();
    }
};

TEST_F(FilterFixture, DefaultCountsLimitIsClampedNotWrapped) {
    TOnlineFilter& f = p.AEFilter();
    f.SetEnabled(true);
    f.UpdateCompareValues();
    EXPECT_TRUE(f.Enabled());
    const auto counts = f.CountsCondition().CompareValues(3);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 65535) << "round(1e6) limited to the 16-bit code range";
    EXPECT_TRUE(f.Pass(HitSet(3, 100, 500, 1000, 20000)));
}

TEST_F(FilterFixture, PassAtBothInclusiveLimits) {
    THitSetCondition& amp = p.AEFilter().AmplitudeCondition();
    amp.SetCondition(A_AmpdB, 40.0f, 60.0f);
    amp.UpdateCompareValues();
    ASSERT_TRUE(amp.Valid());
    const auto range = amp.CompareValues(3);
    THitDecoderQ4 decoder(&p);
    EXPECT_GE(decoder.GetADCTableEntry(range[0]), 40.0f);
    EXPECT_LT(decoder.GetADCTableEntry(range[0] - 1), 40.0f);
    EXPECT_LE(decoder.GetADCTableEntry(range[1]), 60.0f);
    EXPECT_GT(decoder.GetADCTableEntry(range[1] + 1), 60.0f);

    struct Row {
        const char* name;
        int amplitude;
        bool passes;
    } rows[] = {
        {"below the low limit", range[0] - 1, false},
        {"at the low limit", range[0], true},
        {"at the high limit", range[1], true},
        {"above the high limit", range[1] + 1, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(amp.Pass(HitSet(3, uint8_t(r.amplitude), 0, 0, 0)), r.passes) << r.name;

    THitSetCondition& counts = p.AEFilter().CountsCondition();
    counts.SetCondition(A_Counts, 10.0f, 20.0f);
    counts.UpdateCompareValues();
    EXPECT_FALSE(counts.Pass(HitSet(3, 0, 0, 0, 9)));
    EXPECT_TRUE(counts.Pass(HitSet(3, 0, 0, 0, 10)));
    EXPECT_TRUE(counts.Pass(HitSet(3, 0, 0, 0, 20)));
    EXPECT_FALSE(counts.Pass(HitSet(3, 0, 0, 0, 21)));
}

TEST_F(FilterFixture, OtherSetsAndUnknownChannels) {
    TOnlineFilter& f = p.AEFilter();
    f.SetEnabled(true);
    f.UpdateCompareValues();
    TSet status{};
    status[1] = 3;
    status[0] = 3;
    EXPECT_TRUE(f.Pass(status)) << "sets other than hits pass";
    THitSetCondition& counts = f.CountsCondition();
    EXPECT_TRUE(counts.Pass(HitSet(9, 0, 0, 0, 0)))
        << "a channel not in the set has the range 0 to 0";
    EXPECT_FALSE(counts.Pass(HitSet(9, 0, 0, 0, 1)));
}

TEST_F(FilterFixture, InvalidAttributeDisablesTheFilter) {
    TOnlineFilter& f = p.AEFilter();
    f.SetEnabled(true);
    f.DurationCondition().SetCondition(A_Rise, 1, 2);
    EXPECT_EQ(f.DurationCondition().Attribute(), A_none);
    f.UpdateCompareValues();
    EXPECT_FALSE(f.Enabled());
    TParAdmin empty;
    empty.AEFilter().SetEnabled(true);
    empty.AEFilter().UpdateCompareValues();
    EXPECT_FALSE(empty.AEFilter().Enabled()) << "no AE channel: no condition becomes valid";
}

TEST_F(FilterFixture, BlockGoldenBytesRoundTripAndRejections) {
    TOnlineFilter& f = p.TRFilter();
    f.SetEnabled(true);
    f.EnergyCondition().SetCondition(A_Energy, 2.0f, 3e5f);
    const QString name = test::TempFileName(QStringLiteral("filter.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& file) { return f.Save(file); });
    ASSERT_EQ(b.size(), 192);
    ASSERT_EQ(f.TotalSize(), 192);
    EXPECT_EQ(b.left(16), QByteArray("TOnlineFilter\0\0\0", 16));
    EXPECT_EQ(test::U16At(b, 16), 256);
    EXPECT_EQ(test::U16At(b, 18), 64);
    EXPECT_EQ(test::U16At(b, 24), 32);
    EXPECT_EQ(test::U16At(b, 26), 4);
    EXPECT_EQ(uint8_t(b[28]), 1);
    EXPECT_EQ(test::U16At(b, 64), A_AmpdB);
    EXPECT_EQ(test::F32At(b, 72), 100.0f);
    EXPECT_EQ(test::U16At(b, 96), A_Dur) << "order: amplitude, duration, energy, counts";
    EXPECT_EQ(test::U16At(b, 128), A_Energy);
    EXPECT_EQ(test::F32At(b, 136), 3e5f);

    TOnlineFilter back(&p);
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& file) { return back.Load(file); }));
    EXPECT_TRUE(back.Enabled());
    EXPECT_EQ(back.EnergyCondition().LoUseValue(), 2.0f);

    struct Row {
        const char* name;
        int offset;
        uint16_t value;
    } rows[] = {{"text", 0, 'X'},
                {"version", 16, 257},
                {"header size", 18, 65},
                {"record size", 24, 31},
                {"three conditions", 26, 3}};
    for (const auto& r : rows) {
        QByteArray bad = b;
        test::PutU16At(bad, r.offset, r.value);
        test::WriteBytes(name, bad);
        TOnlineFilter rejected(&p);
        EXPECT_FALSE(test::LoadFrom(name, [&](TFile& file) { return rejected.Load(file); }))
            << r.name;
    }
}

TEST(HitSetCondition, TextsOfTheCondition) {
    THitSetCondition c(nullptr);
    c.SetCondition(A_AmpdB, 40.0f, 123.4f);
    EXPECT_EQ(c.AttrString(), QStringLiteral("A [dB]"));
    EXPECT_EQ(c.LoUseString(), QStringLiteral("40.0"));
    EXPECT_EQ(c.HiUseString(), QStringLiteral("123"));
    c.SetCondition(A_Counts, 0, 5);
    EXPECT_EQ(c.AttrString(), QStringLiteral("CNTS"));
}

} // namespace
} // namespace korvex
