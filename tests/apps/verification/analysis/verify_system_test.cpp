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

// Test 5 failed, each of the four inputs failed with the steps AMissing(k)
// named as without a reading, and no fifth input.
void ExpectEveryInputFailsWithoutSteps(const TSystemTestData& d,
                                       const std::function<bool(size_t)>& AMissing) {
    EXPECT_EQ(d.T5passed, trFailed);
    for (int j = 0; j < 4; ++j) {
        const TInputRecord& in = d.Test5[size_t(j)];
        EXPECT_TRUE(in.Failed) << j;
        for (size_t k = 0; k < DCStepCount; ++k)
            EXPECT_EQ(in.Missing[k], AMissing(k)) << j << ", step " << k;
    }
    EXPECT_FALSE(d.Test5[4].Failed);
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
        // The limits hold exactly: 25 mV off passes, one count (0.3125 mV) more
        // fails; a spread of 5 mV passes.
        {"input 0 off by 25.000 mV, spread 5.000 mV",
         [](TSystemRunOptions& o) {
             o.DCOffset_mV = 25;
             o.DCSpread_mV = 5;
         },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.Test5[0].PDMax, 25.0f);
             EXPECT_EQ(d.Test5[1].PPMax, 5.0f);
             EXPECT_FALSE(d.Test5[0].Failed);
             EXPECT_EQ(d.T5passed, trPassed);
         }},
        {"input 0 off by 25.3125 mV",
         [](TSystemRunOptions& o) {
             o.DCOffset_mV = 25.3125f;
             o.DCSpread_mV = 0;
         },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.Test5[0].PDMax, 25.3125f);
             EXPECT_TRUE(d.Test5[0].Failed);
             EXPECT_FALSE(d.Test5[1].Failed);
             EXPECT_EQ(d.T5passed, trFailed);
         }},
        // Cancelled at the prompt to invert the inputs: only -10 to -1 V were
        // recorded. Every input fails, and the steps from 0 V up are named.
        {"cancelled at the invert prompt", [](TSystemRunOptions& o) { o.DCStepsPlayed = 10; },
         [](const TSystemTestData& d) {
             ExpectEveryInputFailsWithoutSteps(d, [](size_t k) { return k >= 10; });
             // What was measured stays within the limits.
             EXPECT_LE(std::fabs(d.Test5[0].PDMax), d.PDMaxA);
         }},
        {"one DC step recorded with recording off", [](TSystemRunOptions& o) { o.SkipDCStep = 7; },
         [](const TSystemTestData& d) {
             ExpectEveryInputFailsWithoutSteps(d, [](size_t k) { return k == 7; });
         }},
        {"no DC step played", [](TSystemRunOptions& o) { o.DCStepsPlayed = 0; },
         [](const TSystemTestData& d) {
             EXPECT_EQ(d.T5passed, trNotTested);
             EXPECT_FALSE(d.Test5[0].Failed);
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
    second.PulserStepsPlayed = 2;
    second.DCTest = false;
    TSystemVerification v(WriteSystemRuns("two.pri", {first, second}));
    ASSERT_TRUE(v.Source);
    const TSystemTestData& d = v.Data();
    EXPECT_EQ(d.Version, 0x0203);
    EXPECT_EQ(d.Test13[0].Result, trPassed);
    EXPECT_EQ(d.Test13[1].Result, trPassed);
    // The step that the second run did not play keeps nothing of the first.
    EXPECT_EQ(d.Test13[2].Result, trNotTested);
    EXPECT_EQ(d.Test13[2].Amp, 0.0f);
    EXPECT_EQ(d.Test13[2].PCTD, 0.0f);
    EXPECT_EQ(d.T4passed, trPassed);
    EXPECT_EQ(d.T5passed, trNotTested);
    EXPECT_EQ(d.Test5[0].Count[0], 0);
}

// The inputs of the setup: at most eight are evaluated; DC steps recorded in
// a setup without parametric inputs read nothing, and the test was not run.
TEST(VerifySystem, TheInputsOfTheSetup) {
    const struct {
        const char* Case;
        int Inputs, Evaluated;
        TTestResult Test5;
    } rows[] = {{"ten inputs evaluated as eight", 10, 8, trPassed},
                {"no input", 0, 0, trNotTested}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        TSystemRunOptions o;
        o.PaxInputs = row.Inputs;
        TSystemVerification v(WriteSystemRuns("inputs.pri", {o}, row.Inputs));
        ASSERT_TRUE(v.Source);
        EXPECT_EQ(v.Data().PAAvailable, row.Inputs);
        EXPECT_EQ(v.Data().PAXCount, row.Evaluated);
        EXPECT_EQ(v.Data().PCTD_S[20], float(markers::DCSteps.Last()));
        EXPECT_EQ(v.Data().Test5[7].Count[5], row.Evaluated == 8 ? 3 : 0);
        EXPECT_EQ(v.Data().T5passed, row.Test5);
        EXPECT_EQ(v.Data().T4passed, trPassed);
    }
}

} // namespace
} // namespace korvex
