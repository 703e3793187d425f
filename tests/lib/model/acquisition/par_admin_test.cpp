#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/par_admin_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "tests/lib/model/model_test_files.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::F32At;
using test::I32At;
using test::U16At;

// A parameter set with two AE channels, one parametric channel, a comment and
// both online filters set away from their defaults.
std::unique_ptr<TParAdmin> SampleSet() {
    auto p = std::make_unique<TParAdmin>();
    for (uint16_t hw : {0x0101, 0x0102}) {
        TAEChannel* c = p->NewAEChannel(hw);
        c->SetAEAvailable(true);
        c->SetAEEnabled(true);
        c->SetThreshold(45.0f);
    }
    TPaxChannel* pax = p->NewPaxChannel(0x0100);
    pax->SetAvailable(true);
    pax->SetHighGain(true);
    p->Comment().SetCaption(QStringLiteral("Vessel 7"));
    p->Comment().SetText(QStringLiteral("Hydro test, second loading"));
    p->AEFilter().SetEnabled(true);
    p->AEFilter().AmplitudeCondition().SetCondition(A_AmpdB, 45.0f, 99.0f);
    p->TRFilter().CountsCondition().SetCondition(A_Counts, 2.0f, 500.0f);
    p->SetTimeOfStart(TTimeRecord{2026, 12, 15, 23, 59, 58, 250});
    p->SetFirstSet(17, 3);
    p->SetMasterSlave(msSlave);
    TBaseClock tr;
    ScaleBaseClock(tr, p->BaseClock(), 5);
    p->SetTRClock(tr);
    p->SetTRAcqMode(traAETR);
    p->SetCalASTWidth(0);
    p->SetRecordPaxRef(0x1234);
    p->SetCalPulsesPerBurst(3);
    p->BuildIndexList();
    return p;
}

TEST(ParAdmin, GoldenBytesAtChosenOffsets) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("par.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return p->Save(f); });
    const int commentSize = p->Comment().TotalSize();
    ASSERT_EQ(b.size(), 512 + 2 * 512 + 256 + commentSize + 2 * 192);
    EXPECT_EQ(I32At(b, 20), b.size());
    EXPECT_EQ(b.left(16), QByteArray("ParAdmin\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(U16At(b, 16), 257);
    EXPECT_EQ(U16At(b, 18), 512);
    EXPECT_EQ(U16At(b, 24), 512);
    EXPECT_EQ(U16At(b, 26), 256);
    EXPECT_EQ(U16At(b, 28), 2);
    EXPECT_EQ(U16At(b, 30), 1);
    EXPECT_EQ(U16At(b, 36), 2026);
    EXPECT_EQ(U16At(b, 48), 250);
    EXPECT_EQ(uint8_t(b[50]), msSlave);
    EXPECT_EQ(I32At(b, 52), 17);
    EXPECT_EQ(U16At(b, 72), 100);
    EXPECT_EQ(int16_t(U16At(b, 74)), -9);
    EXPECT_EQ(uint8_t(b[128]), traAETR);
    EXPECT_EQ(I32At(b, 132), 2048);
    EXPECT_EQ(I32At(b, 136), 5) << "a transient clock five times slower";
    EXPECT_EQ(F32At(b, 200), 10239.7f);
    EXPECT_EQ(uint8_t(b[220]), 0x34) << "low byte of RecordPaxRef";
    EXPECT_EQ(U16At(b, 264), 3);
    EXPECT_EQ(U16At(b, 266), 6);
    EXPECT_EQ(F32At(b, 268), 5.2f);
    EXPECT_EQ(b.mid(512, 6), QByteArray("AEChan"));
    EXPECT_EQ(U16At(b, 512 + 14), 0x0101);
    EXPECT_EQ(U16At(b, 1024 + 14), 0x0102);
    EXPECT_EQ(b.mid(1536, 7), QByteArray("PaxChan"));
    EXPECT_EQ(b.mid(1792, 12), QByteArray("THugeComment"));
    EXPECT_EQ(b.mid(1792 + commentSize, 13), QByteArray("TOnlineFilter"));
    EXPECT_EQ(uint8_t(b[1792 + commentSize + 28]), 1) << "AE filter enabled";
    EXPECT_EQ(uint8_t(b[1792 + commentSize + 192 + 28]), 0) << "TR filter not enabled";
}

TEST(ParAdmin, RoundTrip) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("par.bin"));
    test::SavedBytes(name, [&](TFile& f) { return p->Save(f); });
    TParAdmin back;
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, false); }));
    EXPECT_EQ(back.AECount(), 2);
    EXPECT_EQ(back.PaxCount(), 1);
    EXPECT_EQ(back.FindLogAEChannel(2)->HWChannel(), 0x0102);
    EXPECT_EQ(back.FindLogAEChannel(1)->Threshold(), 45.0f);
    EXPECT_EQ(back.FindLogAEChannel(1)->ParAdmin(), &back);
    EXPECT_TRUE(back.FindLogPaxChannel(0)->HighGain());
    EXPECT_EQ(back.Comment().Caption(), QStringLiteral("Vessel 7"));
    EXPECT_EQ(back.Comment().Text(), QStringLiteral("Hydro test, second loading"));
    EXPECT_TRUE(back.AEFilter().Enabled());
    EXPECT_EQ(back.AEFilter().AmplitudeCondition().LoUseValue(), 45.0f);
    EXPECT_EQ(back.TRFilter().CountsCondition().HiUseValue(), 500.0f);
    EXPECT_EQ(back.TimeOfStart(), (TTimeRecord{2026, 12, 15, 23, 59, 58, 250}));
    EXPECT_EQ(back.TRClock(), p->TRClock());
    EXPECT_EQ(back.MasterSlave(), msSlave);
    EXPECT_EQ(back.RecordPaxRef(), 0x34);
    EXPECT_EQ(back.CalASTWidth(), 5.2f);
    EXPECT_EQ(back.TotalSize(), p->TotalSize());

    TParAdmin copy;
    copy.Assign(&back);
    EXPECT_EQ(copy.AECount(), 2);
    EXPECT_EQ(copy.GetAEChannel(1)->ParAdmin(), &copy);
    EXPECT_EQ(copy.Comment().Caption(), QStringLiteral("Vessel 7"));
}

TEST(ParAdmin, DefaultsOnlyTakesNumbersAndDetectedIdentity) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("par.bin"));
    test::SavedBytes(name, [&](TFile& f) { return p->Save(f); });
    TParAdmin back;
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, true); }));
    ASSERT_EQ(back.AECount(), 2);
    EXPECT_EQ(back.FindLogAEChannel(2)->HWChannel(), 0x0102);
    EXPECT_TRUE(back.FindLogAEChannel(2)->AEAvailable());
    EXPECT_NEAR(back.FindLogAEChannel(2)->Threshold(), 40.041f, 1e-3f)
        << "settings stay the defaults";
}

struct RejectRow {
    const char* name;
    int offset;
    uint16_t value;
};

TEST(ParAdmin, RejectionsLeaveChannelListsEmpty) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("par.bin"));
    const QByteArray good = test::SavedBytes(name, [&](TFile& f) { return p->Save(f); });
    const RejectRow rows[] = {
        {"text", 0, 'Q'},
        {"version", 16, 256},
        {"header size", 18, 511},
        {"AE record size 511", 24, 511},
        {"parametric record size", 26, 255},
        {"master/slave byte", 50, 3},
        {"TR acquisition mode", 128, 3},
        {"trigger group", 129, 3},
        {"channel record broken", 512 + 10, 511},
        {"comment header broken", 1792 + 16, 259},
    };
    for (const auto& r : rows) {
        QByteArray bad = good;
        if (r.offset == 50 || r.offset == 128 || r.offset == 129)
            bad[r.offset] = char(r.value);
        else
            test::PutU16At(bad, r.offset, r.value);
        test::WriteBytes(name, bad);
        TParAdmin back;
        EXPECT_FALSE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, false); })) << r.name;
        EXPECT_EQ(back.AECount(), 0) << r.name;
        EXPECT_EQ(back.PaxCount(), 0) << r.name;
    }
    test::WriteBytes(name, good.left(good.size() - 1));
    TParAdmin truncated;
    EXPECT_FALSE(test::LoadFrom(name, [&](TFile& f) { return truncated.Load(f, false); }));
}

TEST(ParAdmin, BadBaseClockFromFileFallsBackToDefault) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("par.bin"));
    const QByteArray good = test::SavedBytes(name, [&](TFile& f) { return p->Save(f); });
    const TBaseClock bad[] = {{0, -9}, {1, -32768}, {65535, 32767}};
    for (const auto& c : bad) {
        QByteArray b = good;
        test::PutU16At(b, 72, c.Mantissa);
        test::PutU16At(b, 74, uint16_t(c.Exponent));
        test::WriteBytes(name, b);
        TParAdmin back;
        ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, false); }));
        EXPECT_EQ(back.BaseClock(), DefaultBaseClock());
        EXPECT_EQ(back.TimeBaseRate(), 10000000);
        EXPECT_EQ(back.TRClock(), (TBaseClock{5, -7}));
        EXPECT_EQ(back.TRClockRatioCode(), 5);
    }
}

TEST(ParAdmin, TransientClockRatioTable) {
    struct Row {
        const char* name;
        int32_t stored;
        TBaseClock tr;
        int32_t saved;
    } rows[] = {
        {"five times slower", 5, {5, -7}, 5},      {"twice as fast", -2, {5, -8}, -2},
        {"zero: the base clock", 0, {100, -9}, 1}, {"one: the base clock", 1, {1, -7}, 1},
        {"ten times faster", -10, {1, -8}, -10},
    };
    for (const auto& r : rows) {
        TParAdmin p;
        p.SetTRClockFromRatioCode(r.stored);
        EXPECT_NEAR(double(BaseClockRatio(p.TRClock(), r.tr)), 1.0, 1e-12) << r.name;
        EXPECT_EQ(p.TRClockRatioCode(), r.saved) << r.name;
    }
}

TEST(ParAdmin, PaxClockBySystemType) {
    struct Row {
        TAESystemType type;
        float value;
        float expected;
    } rows[] = {
        {stKrym6, 0.07f, 0.1f},  {stKrym4, 0.07f, 0.2f}, {stKrym6, 12.3f, 10.0f},
        {stKrym4, 12.3f, 10.0f}, {stKrym5, 1.26f, 1.3f}, {stKrym6, 1.26f, 1.25f},
        {stUnknown, 0.0f, 0.2f},
    };
    for (const auto& r : rows) {
        TParAdmin p;
        p.SetSystemType(r.type);
        p.SetPaxClock(r.value);
        EXPECT_NEAR(p.PaxClock(), r.expected, 1e-6)
            << AESystemTypeName(r.type).toStdString() << " " << r.value;
    }
}

TEST(ParAdmin, StatusIntervalReadingEqualisesChannels) {
    TParAdmin p;
    p.NewAEChannel(0x0101)->SetStatusInterval(500.0f);
    p.NewAEChannel(0x0102)->SetStatusInterval(900.0f);
    EXPECT_EQ(p.StatusInterval(), 500.0f);
    EXPECT_EQ(p.GetAEChannel(2)->StatusInterval(), 500.0f);
    TParAdmin none;
    EXPECT_EQ(none.StatusInterval(), 10000.0f);
}

TEST(ParAdmin, RMSIntegrationTimeBySystemType) {
    TParAdmin p;
    TAEChannel* c = p.NewAEChannel(0x0101);
    p.SetSystemType(stKrym4);
    EXPECT_EQ(c->RMSIntegTime(), 1250.0f);
    EXPECT_EQ(c->RMSIntegPoles(), 1);
    c->SetRMSIntegPoles(0);
    p.SetSystemType(stKrym6);
    EXPECT_EQ(c->RMSIntegTime(), 40.0f);
    EXPECT_EQ(c->RMSIntegPoles(), 1);
}

TEST(ParAdmin, CountsAndChecks) {
    TParAdmin p;
    TAEChannel* a = p.NewAEChannel(0x0101);
    TAEChannel* b = p.NewAEChannel(0x0102);
    a->SetAEAvailable(true);
    a->SetAEEnabled(true);
    a->SetTRAvailable(true);
    b->SetAEAvailable(true);
    b->SetHasSquarer(true);
    b->SetAEEnabled(false);
    for (uint16_t hw : {0x0200, 0x0201, 0x0300}) {
        TPaxChannel* x = p.NewPaxChannel(hw);
        x->SetAvailable(true);
        x->SetHighGain(hw != 0x0201);
    }
    p.BuildIndexList();
    EXPECT_EQ(p.CountAEAvailable(), 2);
    EXPECT_EQ(p.CountAEEnabled(), 1);
    EXPECT_EQ(p.CountTRAvailable(), 1);
    EXPECT_EQ(p.CountPaxAvailable(0), 3);
    EXPECT_EQ(p.CountPaxAvailable(3), 1);
    EXPECT_EQ(p.CountPaxMaster(), 2) << "the board of the first parametric channel";
    EXPECT_EQ(p.CalculatePaxGainBits(), 1u)
        << "channels 0 (board 2) and 0 (board 3) have high gain";
    p.SetSquaredEnergy(true);
    p.CheckSquaredEnergy();
    EXPECT_FALSE(p.SquaredEnergy()) << "an enabled channel without squarer";
    p.SetSystemType(stKrym5);
    EXPECT_FALSE(p.CheckPAXSettings());
    EXPECT_EQ(p.CalculatePaxGainBits(), 0u);
    EXPECT_TRUE(p.CheckPAXSettings());
    EXPECT_FALSE(p.SystemIDUsed());
    b->SetSystemID(2);
    EXPECT_TRUE(p.SystemIDUsed());
    p.ClearQueryFlag();
    a->SetQueried(true);
    p.ClearAEChannelsNotQueried();
    EXPECT_EQ(b->ChanChange(), cc_ChannelOut);
    EXPECT_FALSE(b->AEAvailable());
    EXPECT_TRUE(p.HardwareChanged());
    p.ResetChangedFlags();
    EXPECT_FALSE(p.HardwareChanged());
}

TEST(ParAdminList, RoundTripAndEmptyList) {
    TParAdminList list;
    list.CreateFileTag();
    EXPECT_NE(list.FileTag(), 0);
    list.Add(SampleSet());
    list.Add(std::make_unique<TParAdmin>());
    const QString name = test::TempFileName(QStringLiteral("list.bin"));
    const QByteArray b = test::SavedBytes(name, [&](TFile& f) { return list.Save(f); });
    ASSERT_EQ(b.size(), list.TotalSize());
    EXPECT_EQ(b.left(12), QByteArray("ParAdminList"));
    EXPECT_EQ(U16At(b, 16), 257);
    EXPECT_EQ(U16At(b, 18), 256);
    EXPECT_EQ(I32At(b, 20), b.size());
    EXPECT_EQ(U16At(b, 28), 2);
    EXPECT_EQ(b.mid(256, 8), QByteArray("ParAdmin"));
    TParAdminList back;
    ASSERT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, stKrym6); }));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetParAdmin(1)->AECount(), 2);
    EXPECT_EQ(back.GetParAdmin(2)->SystemType(), stKrym6);
    EXPECT_EQ(back.GetParAdmin(3), nullptr);
    EXPECT_EQ(back.FileTag(), 0) << "the tag is not part of the block";

    TParAdminList empty;
    const QByteArray e = test::SavedBytes(name, [&](TFile& f) { return empty.Save(f); });
    EXPECT_EQ(e.size(), 256);
    EXPECT_TRUE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, stKrym6); }));
    EXPECT_EQ(back.Count(), 0);

    QByteArray bad = b;
    test::PutU16At(bad, 18, 255);
    test::WriteBytes(name, bad);
    EXPECT_FALSE(test::LoadFrom(name, [&](TFile& f) { return back.Load(f, stKrym6); }));
}

TEST(HardwareSettingsFile, RoundTripAndRejections) {
    auto p = SampleSet();
    const QString name = test::TempFileName(QStringLiteral("hw.khs"));
    ASSERT_TRUE(p->SaveToFile(name));
    QFile q(name);
    ASSERT_TRUE(q.open(QIODevice::ReadOnly));
    const QByteArray b = q.readAll();
    q.close();
    EXPECT_EQ(b.left(32), QByteArray("Korvex Hardware Settings\r\n\x1A\0\0\0\0\0", 32));
    EXPECT_EQ(U16At(b, 32), 257);
    EXPECT_EQ(U16At(b, 34), 256);
    EXPECT_EQ(I32At(b, 36), b.size());
    EXPECT_EQ(b.mid(256, 8), QByteArray("ParAdmin"));
    TParAdmin back;
    ASSERT_TRUE(back.LoadFromFile(name, false));
    EXPECT_EQ(back.AECount(), 2);

    const RejectRow rows[] = {{"text", 0, 'k'}, {"version", 32, 256}, {"header size", 34, 255}};
    for (const auto& r : rows) {
        QByteArray bad = b;
        test::PutU16At(bad, r.offset, r.value);
        test::WriteBytes(name, bad);
        TParAdmin rejected;
        EXPECT_FALSE(rejected.LoadFromFile(name, false)) << r.name;
        EXPECT_EQ(rejected.AECount(), 0) << r.name;
    }
    QByteArray otherTotal = b;
    test::PutU16At(otherTotal, 36, 1);
    test::WriteBytes(name, otherTotal);
    EXPECT_TRUE(back.LoadFromFile(name, false)) << "the total size is not compared";
    EXPECT_FALSE(back.LoadFromFile(test::TempFileName(QStringLiteral("missing.khs")), false));
}

} // namespace
} // namespace korvex
