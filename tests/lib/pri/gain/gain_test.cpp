#include "lib/pri/gain/gain_par.h"
#include "lib/pri/gain/krym4_gain_par.h"

#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_channel.h"
#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/prirecords/parameter_records_fixture.h"
#include "tests/support/prirecords/record_files.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace korvex {
namespace {

using test::TParameterRecordsFixture;

QString PriPath(const char* name) {
    return QDir(test::FreshDir()).filePath(QString::fromLatin1(name));
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + long(offset), bytes.begin() + long(offset + count));
}

void ExpectNearRel(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-5) << what;
}

// Timing values with a known translation: rearm 30 + 10 steps, status interval 3
// steps, duration discrimination 1250 x 0.2 us, parametric interval 9 + 1 clocks,
// levels in steps of 0.3125 mV, extended PCTA, linear energy.
TParameterRecordsFixture TimingFixture() {
    TParameterRecordsFixture f;
    f.HwRearm = 30;
    f.SwRearm = 10;
    f.SpecMode = 1;
    f.StatusIv = 3;
    f.DurDiscr = 1250;
    f.ParIv = 9;
    f.RecCtlLow = -32;
    f.RecCtlHigh = 3200;
    f.TriggerLev = 6400;
    f.Hysteres = -320;
    f.ControlFlags = 1;
    return f;
}

TEST(GainPar, DefaultsBeforeLoading) {
    TGainPar gain;
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(gain.GainRec().chgain[size_t(c)], 34.0f);
        EXPECT_EQ(gain.GainFactor()[size_t(c)], 1.0f);
    }
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(gain.ParCVU().Offset[size_t(p)], 0);
        EXPECT_EQ(gain.ParCVU().Factor[size_t(p)], 1.0f);
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(gain.ParCVU().PUnit[size_t(p)].data()), 4),
            QByteArray("  mV"));
    }
    EXPECT_TRUE(gain.SquaredEnergy()); // SpecMode 0
    EXPECT_EQ(gain.ADCTableEntry(0), 15.61f);
    EXPECT_EQ(gain.ADCTableEntry(255), 99.90f);
}

// The fixture's records, read and saved again, come back byte for byte; the
// interpreted fields land where the layout puts them.
TEST(GainPar, RecordsAtTheirPlacesAndSavedBackUnchanged) {
    TParameterRecordsFixture f = TimingFixture();
    f.PatternFill = true;
    f.Channels[0] = {40.0f, 2, 3, 100, 1, 640};
    f.Channels[31] = {28.5f, 1, 0, 7, 3, -128};
    f.PaxOffset[7] = -16;
    f.PaxFactor[7] = 2.5f;
    f.PaxUnit[7] = "degC";
    const QString path = PriPath("records.pri");
    ASSERT_TRUE(test::WriteParameterRecords(path, f));

    TGainPar gain;
    ASSERT_TRUE(gain.LoadHardwareParams(path));
    const TGainRec& g = gain.GainRec();
    EXPECT_EQ(g.chgain[0], 40.0f);
    EXPECT_EQ(g.chflg[0], 2);
    EXPECT_EQ(g.chgcod[0], 3);
    EXPECT_EQ(g.chthr[0], 100);
    EXPECT_EQ(g.TrTrigSel[0], 1);
    EXPECT_EQ(g.chcrst[0], 640);
    EXPECT_EQ(g.chgain[31], 28.5f);
    EXPECT_EQ(g.chcrst[31], -128);
    EXPECT_EQ(g.TrTrigSel[31], 3);
    const TTimeParRec& t = gain.TimeParRec();
    EXPECT_EQ(t.HWREARMTIME, 30);
    EXPECT_EQ(t.SWREARMTIME, 10);
    EXPECT_EQ(t.SpecMode, 1);
    EXPECT_EQ(t.StatusIv, 3);
    EXPECT_EQ(t.DurDiscr, 1250);
    EXPECT_EQ(t.ParIv, 9);
    EXPECT_EQ(t.RecCtlLow, -32);
    EXPECT_EQ(t.RecCtlHigh, 3200);
    EXPECT_EQ(t.Triggerlev, 6400);
    EXPECT_EQ(t.Hysteres, -320);
    EXPECT_EQ(t.AMC_ControlFlags, 1);
    EXPECT_EQ(gain.ParCVU().Offset[7], -16);
    EXPECT_EQ(gain.ParCVU().Factor[7], 2.5f);
    EXPECT_FALSE(gain.SquaredEnergy());
    ExpectNearRel(gain.GainFactor()[0], std::pow(10.0, -6.0 / 20.0), "gain factor at 40 dB");

    const QString copy = PriPath("copy.pri");
    ASSERT_TRUE(test::WriteRecordFile(copy, std::vector<uint8_t>(20480, 0)));
    ASSERT_TRUE(gain.SaveHardwareParams(copy));
    const std::vector<uint8_t> bytes = test::ReadRecordFile(copy);
    ASSERT_EQ(bytes.size(), 20480u);
    EXPECT_EQ(Slice(bytes, 512, 512), test::GainRecordBytes(f));
    EXPECT_EQ(Slice(bytes, 1024, 147), test::TimeParRecordBytes(f));
    EXPECT_EQ(Slice(bytes, 6144, 80), test::ParCvuRecordBytes(f));
}

// The parameter records of the fixture with one channel's gain changed.
std::function<QString()> WithGain(const char* AName, int AChannel, float AGain) {
    return [=] {
        TParameterRecordsFixture f;
        f.Channels[size_t(AChannel)].Gain = AGain;
        const QString path = PriPath(AName);
        test::WriteParameterRecords(path, f);
        return path;
    };
}

TEST(GainPar, LoadFailures) {
    struct TRow {
        const char* Name;
        std::function<QString()> MakeFile;
    };
    const TRow rows[] = {
        {"missing file", [] { return PriPath("none.pri"); }},
        {"cut before the conversion record",
         [] {
             const QString path = PriPath("cut.pri");
             test::WriteRecordFile(path, std::vector<uint8_t>(6200, 0));
             return path;
         }},
        // A gain that is not finite, or whose factor is not a finite positive
        // number, fails the record.
        {"gain not a number", WithGain("nan.pri", 4, std::numeric_limits<float>::quiet_NaN())},
        {"gain whose factor overflows", WithGain("huge.pri", 9, -1000.0f)},
        {"infinite gain", WithGain("inf.pri", 0, -std::numeric_limits<float>::infinity())},
        // +inf gives the finite factor 0, and every threshold would become -inf.
        {"gain of plus infinity",
         WithGain("plusinf.pri", 7, std::numeric_limits<float>::infinity())},
        {"gain whose factor vanishes", WithGain("vanishing.pri", 7, 1000.0f)},
    };
    for (const TRow& row : rows) {
        const QString path = row.MakeFile();
        TGainPar gain;
        EXPECT_FALSE(gain.LoadHardwareParams(path)) << row.Name;
        EXPECT_EQ(gain.GainRec().chgain[4], 34.0f) << row.Name; // records kept
        EXPECT_EQ(gain.GainFactor()[0], 1.0f) << row.Name;

        TParAdmin admin;
        admin.NewAEChannel(40);
        EXPECT_FALSE(gain.GainToAdmin(path, admin)) << row.Name;
        EXPECT_EQ(admin.AECount(), 1) << row.Name; // parameter set unchanged
    }
}

TEST(GainPar, GainToAdminChannels) {
    struct TRow {
        const char* Name;
        test::TGainFixtureChannel Record;
        bool AEAvailable;
        bool AEEnabled;
        bool TRAvailable;
        bool TREnabled;
        TTrigger Trigger;
    };
    const TRow rows[] = {
        {"not available", {34, 0, 0, 0, 0, 0}, false, false, false, false, tmNormal},
        {"available, disabled", {34, 1, 0, 0, 0, 0}, true, false, true, false, tmNormal},
        {"enabled, normal trigger", {34, 2, 0, 0, 0, 0}, true, true, true, true, tmNormal},
        {"pool trigger", {34, 2, 0, 0, 1, 0}, true, true, true, true, tmPool},
        {"external edge 2", {34, 2, 0, 0, 2, 0}, true, true, true, true, tmExtRisingEdge},
        {"external edge 3", {34, 2, 0, 0, 3, 0}, true, true, true, true, tmExtRisingEdge},
        {"no transient recording 4", {34, 2, 0, 0, 4, 0}, true, true, false, false, tmNormal},
        {"no transient recording 7", {34, 2, 0, 0, 7, 0}, true, true, false, false, tmNormal},
    };
    TParameterRecordsFixture f;
    for (size_t i = 0; i < std::size(rows); ++i)
        f.Channels[i] = rows[i].Record;
    const QString path = PriPath("channels.pri");
    ASSERT_TRUE(test::WriteParameterRecords(path, f));
    TGainPar gain;
    TParAdmin admin;
    ASSERT_TRUE(gain.GainToAdmin(path, admin));
    ASSERT_EQ(admin.AECount(), 32);
    ASSERT_EQ(admin.PaxCount(), 8);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TRow& row = rows[i];
        const TAEChannel* ch = admin.FindHwAEChannel(uint16_t(i + 1));
        ASSERT_NE(ch, nullptr) << row.Name;
        EXPECT_EQ(ch->AEAvailable(), row.AEAvailable) << row.Name;
        EXPECT_EQ(ch->AEEnabled(), row.AEEnabled) << row.Name;
        EXPECT_EQ(ch->TRAvailable(), row.TRAvailable) << row.Name;
        EXPECT_EQ(ch->TREnabled(), row.TREnabled) << row.Name;
        EXPECT_EQ(ch->TRTrigger(), row.Trigger) << row.Name;
    }
}

TEST(GainPar, GainToAdminGainThresholdAndIntervals) {
    struct TRow {
        const char* Name;
        TAESystemType SystemType;
        float RearmTime;
        bool OlderClock;
    };
    const TRow rows[] = {
        // (30 + 10) rearm steps of 51.2 µs or 1.6 µs.
        {"older system", stTov3, 40 * 0.0512f, true},
        {"newer system", stKrym4, 40 * 0.0016f, false},
    };
    TParameterRecordsFixture f = TimingFixture();
    f.Channels[0] = {40.0f, 2, 3, 100, 0, 640};
    f.PaxOffset[2] = 32;
    f.PaxFactor[2] = 0.25f;
    f.PaxUnit[2] = QByteArray("  \xb0"
                              "C");
    const QString path = PriPath("values.pri");
    ASSERT_TRUE(test::WriteParameterRecords(path, f));
    for (const TRow& row : rows) {
        TGainPar gain;
        TParAdmin admin;
        admin.SetSystemType(row.SystemType);
        ASSERT_TRUE(gain.GainToAdmin(path, admin)) << row.Name;
        const TAEChannel* ch = admin.FindHwAEChannel(1);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->CalcGaindB(), 40.0f) << row.Name;
        // Table value of code 100 with 6 dB more gain than the reference.
        EXPECT_FLOAT_EQ(ch->Threshold(), 74.22f - 6.0f) << row.Name;
        EXPECT_EQ(ch->ThrToNoiseRatio(), 5.0f) << row.Name;
        EXPECT_FLOAT_EQ(ch->DurDisTime(), 250.0f) << row.Name;
        EXPECT_FLOAT_EQ(ch->RearmTime(), row.RearmTime) << row.Name;
        EXPECT_FLOAT_EQ(ch->StatusInterval(), 3 * 1677.7216f) << row.Name;
        EXPECT_FLOAT_EQ(admin.PaxInterval(), 10 * admin.PaxClock()) << row.Name;
        EXPECT_FLOAT_EQ(admin.TriggerLevel(), 2000.0f) << row.Name;
        EXPECT_FLOAT_EQ(admin.TriggerHysteresis(), -100.0f) << row.Name;
        EXPECT_FLOAT_EQ(admin.RecordHighLevel(), 1000.0f) << row.Name;
        EXPECT_FLOAT_EQ(admin.RecordLowLevel(), -10.0f) << row.Name;
        EXPECT_TRUE(admin.ExtendedPCTA()) << row.Name;
        EXPECT_FALSE(admin.SquaredEnergy()) << row.Name; // SpecMode bit 0 set: linear
        EXPECT_EQ(admin.TRAcqMode(), traAEOnly) << row.Name;
        EXPECT_EQ(admin.BaseClock() == (TBaseClock{200, -9}), row.OlderClock) << row.Name;
        EXPECT_EQ(admin.TRClock() == (TBaseClock{200, -9}), row.OlderClock) << row.Name;
        // Linear energy: the correction factor is the gain factor itself.
        EXPECT_FLOAT_EQ(ch->GainCorrFactor(), gain.GainFactor()[0]) << row.Name;

        const TPaxChannel* p0 = admin.FindHWPaxChannel(0);
        const TPaxChannel* p2 = admin.FindHWPaxChannel(2);
        ASSERT_NE(p0, nullptr);
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p0->UnitText(), QStringLiteral("  mV")) << row.Name; // 4 characters as stored
        EXPECT_EQ(p0->Factor(), 1.0f) << row.Name;
        EXPECT_EQ(p2->UnitText(), QString::fromUtf8("  \u00b0C")) << row.Name;
        EXPECT_FLOAT_EQ(p2->Offset(), 10.0f) << row.Name;
        EXPECT_EQ(p2->Factor(), 0.25f) << row.Name;
    }
}

// The records go into the parameter area of a PRI file made by the PRI fixture
// writer; its header and pages stay as written.
TEST(GainPar, RecordsInAPriFile) {
    const QString path = PriPath("recording.pri");
    test::TPriFixtureOptions options;
    options.Hardware = 1;
    test::TPriFixtureWriter writer(path, options);
    writer.Hit(1, 100);
    writer.Label(QStringLiteral("start"));
    ASSERT_TRUE(writer.Finish());
    const std::vector<uint8_t> before = test::ReadRecordFile(path);

    TParameterRecordsFixture f;
    f.Channels[2] = {34.0f, 2, 0, 50, 0, 0};
    ASSERT_TRUE(test::WriteParameterRecords(path, f));
    const std::vector<uint8_t> after = test::ReadRecordFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Slice(after, 0, 512), Slice(before, 0, 512));
    EXPECT_EQ(Slice(after, 20480, after.size() - 20480),
              Slice(before, 20480, before.size() - 20480));

    // The newer generation's table has its own entry 50.
    TKrym4GainPar gain;
    TParAdmin admin;
    admin.SetSystemType(stKrym4);
    ASSERT_TRUE(gain.GainToAdmin(path, admin));
    EXPECT_FLOAT_EQ(admin.FindHwAEChannel(3)->Threshold(),
                    std::bit_cast<float>(uint32_t(0x41E60ADB)));
    EXPECT_TRUE(admin.FindHwAEChannel(3)->AEEnabled());
    EXPECT_FALSE(admin.FindHwAEChannel(4)->AEAvailable());
}

TEST(GainPar, TimeCodes) {
    TGainPar gain;
    EXPECT_FLOAT_EQ(gain.Convert12Exp4ToTime_uS(0x2005), 4.0f);
    EXPECT_FLOAT_EQ(gain.Convert12Exp4ToTime_uS(0), 0.2f);
    EXPECT_EQ(gain.Convert12Exp4ToTime_uS(0xFFFF), 99999.0f);
}

// Energy and RMS follow the hit decoders' rules: with squared energy the RMS level
// is (L' - 0.11751) * 10, without (L' - 1.11751) * 20 + 0.912.
TEST(GainPar, EnergyAndRMSOfTheOlderGeneration) {
    for (const bool squared : {true, false}) {
        TParameterRecordsFixture f;
        f.Channels[1].Gain = 40.0f;
        f.SpecMode = squared ? 0 : 1;
        const QString path = PriPath("energy.pri");
        ASSERT_TRUE(test::WriteParameterRecords(path, f));
        TGainPar gain;
        ASSERT_TRUE(gain.LoadHardwareParams(path));
        const double factor = std::pow(10.0, -6.0 / 20.0);
        const uint16_t code = 3000;
        const double L = code * 0.001 - (squared ? 2.0486 : 2.135239);
        ExpectNearRel(gain.GetEnergy(code, 2),
                      std::pow(10.0, L) * (squared ? factor * factor : factor),
                      squared ? "energy, squared" : "energy, linear");
        const double l2 = L + (34.0 - 40.0) * 0.1;
        const double dB = squared ? (l2 - 0.11751) * 10 : (l2 - 1.11751) * 20 + 0.912;
        ExpectNearRel(gain.GetRMS_uV(code, 2), std::pow(10.0, dB / 20.0),
                      squared ? "RMS, squared" : "RMS, linear");
        // Without gain correction on a channel outside 1..32.
        ExpectNearRel(gain.GetEnergy(code, 33), std::pow(10.0, L), "energy, no channel");
    }
}

TEST(GainPar, NewerGeneration) {
    TKrym4GainPar gain;
    // The two replaced entries, and their neighbours from the linear rule.
    EXPECT_EQ(gain.ADCTableEntry(50), std::bit_cast<float>(uint32_t(0x41E60ADB)));
    EXPECT_NEAR(gain.ADCTableEntry(50), 28.7553f, 1e-4f);
    EXPECT_NEAR(gain.ADCTableEntry(66), 34.7758f, 1e-4f);
    EXPECT_EQ(gain.ADCTableEntry(51), 51 * 0.376287494f + 9.878f);
    EXPECT_EQ(gain.ADCTableEntry(255), 99.9f);
    // GetAmp_dB works on the replaced table.
    EXPECT_EQ(gain.GetAmp_dB(50, 1), std::bit_cast<float>(uint32_t(0x41E60ADB)) + 34.0f - 34.0f);

    // Energy: the code's top bits of a single ((code + 0xFE00) << 14) times the unit.
    const uint16_t code = 0x0A37;
    const float raw = std::bit_cast<float>(uint32_t(code + 0xFE00) << 14);
    EXPECT_FLOAT_EQ(gain.GetEnergy(code, 1), raw * 1.862e-4f); // squared (SpecMode 0)
    const double dB = (std::log10(double(raw) * 1.862e-4) - 0.11751) * 10;
    ExpectNearRel(gain.GetRMS_uV(code, 1), std::pow(10.0, dB / 20.0), "newer RMS, squared");
}

} // namespace
} // namespace korvex
