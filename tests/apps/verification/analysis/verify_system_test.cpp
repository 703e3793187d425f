#include "apps/stimulator/marker_table.h"
#include "apps/verification/analysis/dt_verify_system.h"
#include "tests/apps/verification/analysis/verified_run.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace korvex {
namespace {

using test::TSystemRunOptions;
using test::TVerificationRunWriter;

constexpr int RefChannel = 1;

struct TSystemVerification : test::TVerifiedRun<TDTVerifySystem> {
    explicit TSystemVerification(const QString& APath) : TVerifiedRun(APath, RefChannel) {}
    const TSystemTestData& Data() const { return Verify->SystemTestData(); }
};

// One or more system runs into one file, with APaxInputs inputs in the setup.
QString WriteSystemRuns(const QString& AName, const std::vector<TSystemRunOptions>& ARuns,
                        int APaxInputs = 4) {
    const QString path = test::FreshDir() + '/' + AName;
    TVerificationRunWriter w(path, {test::TVerifyChannelSetup{}, {.Channel = 2}}, APaxInputs);
    for (const TSystemRunOptions& o : ARuns)
        w.SystemRun(RefChannel, o);
    EXPECT_TRUE(w.Finish()) << w.ErrorText().toStdString();
    return path;
}

TEST(VerifySystem, IdealRunPassesEveryTest) {
    TSystemVerification v(WriteSystemRuns("ideal.pri", {{}}));
    ASSERT_TRUE(v.Source);
    const TSystemTestData& d = v.Data();
    EXPECT_EQ(d.Version, 0x0001);
    EXPECT_EQ(d.RefChannel, RefChannel);
    EXPECT_EQ(d.HWChannel, 1);
    EXPECT_EQ(d.PAAvailable, 4);
    EXPECT_EQ(d.PAXCount, 4);
    // 98 dB is amplitude code 234 of the newer boards: 97.93 dB.
    EXPECT_NEAR(d.Test13[0].Amp, 97.93f, 0.01f);
    EXPECT_EQ(d.Test13[0].PCTD, float(markers::PulserSteps.First));
    EXPECT_EQ(d.Test13[2].PCTD, float(markers::PulserSteps.Last()));
    for (const TPulserStep& s : d.Test13)
        EXPECT_EQ(s.Result, trPassed);
    EXPECT_EQ(d.Test4[3].Status >> 8, 4); // Warning
    EXPECT_EQ(d.T4passed, trPassed);
    // -10 V: -32000 counts of 0.3125 mV; the readings -10001, -10000 and -9999 mV
    // are coded as -32003, -32000 and -31997 counts.
    EXPECT_EQ(d.DCX[0], -10000.0f);
    EXPECT_EQ(d.DCX[20], 10000.0f);
    EXPECT_EQ(d.PCTD_S[20], float(markers::DCSteps.Last()));
    EXPECT_EQ(d.Test5[0].Count[0], 3);
    EXPECT_FLOAT_EQ(d.Test5[0].Mean[0], -10000.0f);
    EXPECT_FLOAT_EQ(d.Test5[0].PP[0], 1.875f);
    EXPECT_EQ(d.Test5[4].Count[0], 0); // no fifth input
    EXPECT_EQ(d.PDMaxA, 25.0f);
    EXPECT_EQ(d.PPMaxA, 5.0f);
    EXPECT_EQ(d.T5passed, trPassed);
}

struct TSystemRow {
    const char* name;
    std::function<void(TSystemRunOptions&)> apply;
    std::function<void(const TSystemTestData&)> check;
};

TEST(VerifySystem, Perturbations) {
    const TSystemRow rows[] = {
        {"pulser minimum above its window", [](TSystemRunOptions& o) { o.PulserAmp[1] = 52; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.Test13[0].Result, trPassed);
             EXPECT_EQ(d.Test13[1].Result, trFailed);
             EXPECT_EQ(d.Test13[2].Result, trPassed);
         }},
        {"pulser hits on another channel", [](TSystemRunOptions& o) { o.PulserChannel = 2; },
         [](const TSystemTestData& d) {
             for (const TPulserStep& s : d.Test13)
                 EXPECT_EQ(s.Result, trNotTested);
             EXPECT_EQ(d.T4passed, trPassed);
         }},
        {"a flag step not recorded", [](TSystemRunOptions& o) { o.SkipFlagStep = 3; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.Test4[3].Status, 0xFFFF);
             EXPECT_TRUE(d.Test4[3].Failed);
             EXPECT_FALSE(d.Test4[4].Failed);
             EXPECT_EQ(d.T4passed, trFailed);
             EXPECT_EQ(d.T5passed, trPassed);
         }},
        {"input 0 off by 30 mV", [](TSystemRunOptions& o) { o.DCOffset_mV = 30; },
         [](const TSystemTestData& d) {
             EXPECT_TRUE(d.Test5[0].Failed);
             EXPECT_FALSE(d.Test5[1].Failed);
             EXPECT_NEAR(d.Test5[0].PDMax, 30.0f, 0.2f);
             EXPECT_EQ(d.T5passed, trFailed);
             EXPECT_EQ(d.T4passed, trPassed);
         }},
        {"spread of 6 mV", [](TSystemRunOptions& o) { o.DCSpread_mV = 6; },
         [](const TSystemTestData& d) {
             EXPECT_NEAR(d.Test5[1].PPMax, 6.0f, 0.7f);
             EXPECT_EQ(d.T5passed, trFailed);
         }},
        {"flag test without DC steps", [](TSystemRunOptions& o) { o.DCTest = false; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.T4passed, trPassed);
             EXPECT_EQ(d.T5passed, trNotTested);
         }},
        {"DC steps without flag test", [](TSystemRunOptions& o) { o.FlagTest = false; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.T4passed, trNotTested);
             EXPECT_EQ(d.T5passed, trPassed);
         }},
        // Every parametric set without status bit 2: also the version message is
        // ignored; the pulser hits still count.
        {"recording off", [](TSystemRunOptions& o) { o.RecordingOff = true; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.Version, 0);
             EXPECT_EQ(d.T4passed, trNotTested);
             EXPECT_EQ(d.T5passed, trNotTested);
             EXPECT_EQ(d.Test13[0].Result, trPassed);
         }},
    };
    for (const TSystemRow& r : rows) {
        SCOPED_TRACE(r.name);
        TSystemRunOptions o;
        r.apply(o);
        TSystemVerification v(WriteSystemRuns("perturbed.pri", {o}));
        ASSERT_TRUE(v.Source);
        r.check(v.Data());
    }
}

// A second version message restarts the record: the file is evaluated from its
// last run.
TEST(VerifySystem, SecondVersionMessageRestarts) {
    TSystemRunOptions first;
    first.PulserAmp = {80, 80, 80};
    first.DCOffset_mV = 100;
    TSystemRunOptions second;
    second.VersionHigh = 2;
    second.VersionLow = 3;
    second.DCTest = false;
    TSystemVerification v(WriteSystemRuns("two.pri", {first, second}));
    ASSERT_TRUE(v.Source);
    const TSystemTestData& d = v.Data();
    EXPECT_EQ(d.Version, 0x0203);
    for (const TPulserStep& s : d.Test13)
        EXPECT_EQ(s.Result, trPassed);
    EXPECT_EQ(d.T4passed, trPassed);
    EXPECT_EQ(d.T5passed, trNotTested);
    EXPECT_EQ(d.Test5[0].Count[0], 0);
}

TEST(VerifySystem, TenInputsAreEvaluatedAsEight) {
    TSystemRunOptions o;
    o.PaxInputs = 10;
    TSystemVerification v(WriteSystemRuns("ten.pri", {o}, 10));
    ASSERT_TRUE(v.Source);
    EXPECT_EQ(v.Data().PAAvailable, 10);
    EXPECT_EQ(v.Data().PAXCount, 8);
    EXPECT_EQ(v.Data().Test5[7].Count[5], 3);
    EXPECT_EQ(v.Data().T5passed, trPassed);
}

} // namespace
} // namespace korvex
