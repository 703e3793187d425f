#include "apps/stimulator/marker_table.h"
#include "apps/verification/analysis/dt_verify_pelkp.h"
#include "tests/apps/verification/analysis/verified_run.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

using test::TChannelRunOptions;
using test::TVerificationRunWriter;

// The channel verification of a recorded run, with the record of a channel.
struct TChannelVerification : test::TVerifiedRun<TDTVerifyPelkp> {
    using TVerifiedRun::TVerifiedRun;
    const TChannelData& Channel(int AChannel) const {
        return *Verify->TestData().ChannelData(AChannel);
    }
};

QString WriteChannelRun(const QString& AName, const TChannelRunOptions& AOptions = {},
                        test::TVerifyChannelSetup ASetup = {}) {
    const QString path = test::FreshDir() + '/' + AName;
    TVerificationRunWriter w(path, {ASetup});
    w.ChannelRun(ASetup.Channel, AOptions);
    EXPECT_TRUE(w.Finish()) << w.ErrorText().toStdString();
    return path;
}

TEST(VerifyPelkp, IdealRunPassesEveryTest) {
    TChannelVerification v(WriteChannelRun("ideal.pri"));
    ASSERT_TRUE(v.Source);
    const TChannelData& d = v.Channel(1);
    EXPECT_EQ(d.Channel, 1);
    EXPECT_EQ(v.Verify->TestData().Version, 0x0001);
    EXPECT_EQ(d.FWRev, "R7");
    EXPECT_EQ(d.FilterHP1, "HP 25 kHz");
    EXPECT_FLOAT_EQ(d.FixedThr, 40.0f);
    EXPECT_FALSE(d.TEOn);
    // Test 3 at 150 kHz: 200 us hold 30 cycles, so 31 are counted, lasting
    // 31 x 1000 / 150 = 206.67 us; step 4 (3999.7 us) holds 600 cycles.
    EXPECT_FLOAT_EQ(d.Freq, 150.0f);
    EXPECT_FLOAT_EQ(d.CX[0], 31.0f);
    EXPECT_NEAR(d.DX[0], 206.667f, 0.001f);
    EXPECT_NEAR(d.EX[0], 206.667f * 0.6508f, 0.001f);
    EXPECT_FLOAT_EQ(d.CX[4], 600.0f);
    // The recorded duration of step 0 is 1033 ticks of 0.2 us.
    EXPECT_NEAR(d.OffD, 206.6f - 206.667f, 0.001f);
    EXPECT_NEAR(d.CorrFactor3, 1.0f, 0.002f);
    EXPECT_LE(std::fabs(d.Dmaxd), 0.1f);
    EXPECT_EQ(d.Cmaxd, 0.0f);
    // Test 4: the pass band 105..371 kHz at 79.87 dB (amplitude code 186), 13 points
    // of at least 50 dB and more; the upper edge lies between 412 and 457 kHz.
    const TTest4FilterData& f1 = d.Block(1);
    EXPECT_TRUE(d.HasFilter(1));
    EXPECT_FALSE(d.HasFilter(2));
    EXPECT_NEAR(f1.FX[0], 2000.0f, 0.0f);
    EXPECT_NEAR(f1.FX[16], 370.6f, 0.1f);
    EXPECT_GT(f1.F3dBHigh, 411.7f);
    EXPECT_LT(f1.F3dBHigh, 457.6f);
    EXPECT_GT(f1.F3dBLow, 84.8f);
    EXPECT_LT(f1.F3dBLow, 104.7f);
    EXPECT_GE(f1.Pts, 13);
    // Test 5: the correction factor of an ideal channel is 1 (0 dB).
    EXPECT_NEAR(d.CorrFactor5, 1.0f, 0.002f);
    EXPECT_NEAR(d.CorrFactor5dB, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(d.CorrFactorMin, -0.5f);
    EXPECT_FLOAT_EQ(d.CorrFactorMax, 0.5f);
    // Test 6: 352.5 uV at a threshold-to-noise ratio of 4 is 63.0 dB, less 0.8 dB
    // for the plain energy.
    EXPECT_NEAR(d.RMSSX[1], 352.5f, 0.0f);
    EXPECT_NEAR(d.ThrX[1], 62.185f, 0.001f);
    EXPECT_NEAR(d.CalAmp, 59.96f, 0.2f);

    EXPECT_EQ(d.Test1.Passed, trPassed);
    EXPECT_EQ(d.Test2.Passed, trPassed);
    EXPECT_EQ(d.T3Passed, trPassed);
    EXPECT_EQ(d.T4Passed, trPassed);
    EXPECT_EQ(d.T5Passed, trPassed);
    EXPECT_EQ(d.T6Passed, trPassed);
    EXPECT_EQ(d.T7Passed, trPassed);
    EXPECT_TRUE(d.AllPassed);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

struct TVerdicts {
    TTestResult T1, T2, T3, T4, T5, T6, T7;
};

TVerdicts VerdictsOf(const TChannelData& d) {
    return {d.Test1.Passed, d.Test2.Passed, d.T3Passed, d.T4Passed,
            d.T5Passed,     d.T6Passed,     d.T7Passed};
}

struct TPerturbationRow {
    const char* name;
    void (*apply)(TChannelRunOptions&);
    int failing; // the test that fails, 0 for none
};

// Each perturbation of the ideal run flips exactly one verdict (or none).
TEST(VerifyPelkp, PerturbationsFlipExactlyOneVerdict) {
    const TPerturbationRow rows[] = {
        {"test 1 cascade of two", [](TChannelRunOptions& o) { o.Test1CascadeHits = 2; }, 1},
        {"test 2 eleven pulses", [](TChannelRunOptions& o) { o.Test2Pulses = 11; }, 2},
        // 600 expected counts, 1 tolerated: 631 is 30 over, exactly 5 %.
        {"test 3 counts at the limit", [](TChannelRunOptions& o) { o.Test3Step4ExtraCounts = 31; },
         0},
        {"test 3 counts past the limit",
         [](TChannelRunOptions& o) { o.Test3Step4ExtraCounts = 32; }, 3},
        // The time-out latches: the last burst's values are not stored.
        {"test 3 time-out on the last burst", [](TChannelRunOptions& o) { o.Test3TimeoutStep = 8; },
         3},
        {"test 4 rise times 20 % slow", [](TChannelRunOptions& o) { o.Test4RiseFactor = 1.2f; }, 4},
        {"test 5 amplitudes 2 dB low", [](TChannelRunOptions& o) { o.Test5AmpOffset = -2; }, 5},
        // 1 uV expected, 1 uV tolerated: 2.06 uV is 5.3 % over.
        {"test 6 noise reference too high", [](TChannelRunOptions& o) { o.Test6NoiseRMS = 2.06f; },
         6},
        {"test 7 pulse-through at 54 dB", [](TChannelRunOptions& o) { o.PulseThroughAmp = 54; }, 7},
        // A hit on 88 and a status set on 290 lie one step past tests 3 and 6.
        {"markers one step past a test", [](TChannelRunOptions& o) { o.PastLastMarkers = true; },
         0},
    };
    for (const TPerturbationRow& r : rows) {
        TChannelRunOptions o;
        r.apply(o);
        TChannelVerification v(WriteChannelRun("perturbed.pri", o));
        ASSERT_TRUE(v.Source) << r.name;
        const TChannelData& d = v.Channel(1);
        const TVerdicts got = VerdictsOf(d);
        const TTestResult verdicts[] = {got.T1, got.T2, got.T3, got.T4, got.T5, got.T6, got.T7};
        for (int t = 1; t <= 7; ++t)
            EXPECT_EQ(verdicts[t - 1], t == r.failing ? trFailed : trPassed)
                << r.name << ": test " << t;
        EXPECT_EQ(d.AllPassed, r.failing == 0) << r.name;
        if (std::string(r.name) == "test 3 counts at the limit") {
            EXPECT_EQ(d.Cmaxd, 5.0f);
        }
        if (std::string(r.name) == "test 3 time-out on the last burst") {
            EXPECT_TRUE(d.TFlag);
            EXPECT_EQ(d.Dur[8], 0.0f);
        }
        if (std::string(r.name) == "markers one step past a test") {
            EXPECT_EQ(d.PCTD_3[8], float(markers::DurationSteps.Last()));
            EXPECT_EQ(d.PCTD_6[4], float(markers::ContinuousSteps.Last()));
        }
    }
}

// Test 6 passes only strictly below its limit, test 3 up to its limit: the ideal
// record evaluated again with a deviation of exactly 5 % in each.
TEST(VerifyPelkp, LimitsOfTests3And6) {
    TChannelVerification v(WriteChannelRun("ideal.pri"));
    ASSERT_TRUE(v.Source);
    TChannelData d = v.Channel(1);
    // An ideal test 5 gives the factor 1: 352.5 uV expected, 1 uV tolerated;
    // 371.125 uV is 17.625 over, exactly 5 %.
    d.CorrFactor5 = 1;
    d.RMSS[1] = 371.125f;
    d.T6Passed = trFailed;
    EvaluateTest6(d);
    EXPECT_EQ(d.RMSSmaxd, 5.0f);
    EXPECT_EQ(d.T6Passed, trFailed);
    d.RMSS[1] = 371.0f;
    EvaluateTest6(d);
    EXPECT_EQ(d.T6Passed, trPassed);
}

// The last test-3 hit with a zero duration leaves the frequency at 0: tests 3 and
// 5 are not evaluated and stay failed, and test 6 too (its factor stays 0).
TEST(VerifyPelkp, ZeroDurationLeavesTests3To6Failed) {
    TChannelVerification v(WriteChannelRun("ideal.pri"));
    ASSERT_TRUE(v.Source);
    TChannelData d = v.Channel(1);
    d.Freq = 0;
    d.CorrFactor5 = 0;
    d.T3Passed = d.T5Passed = d.T6Passed = trFailed;
    EvaluateChannel(d);
    EXPECT_EQ(d.T3Passed, trFailed);
    EXPECT_EQ(d.T5Passed, trFailed);
    EXPECT_EQ(d.T6Passed, trFailed);
    EXPECT_EQ(d.T4Passed, trPassed);
    EXPECT_FALSE(d.AllPassed);
    // Each says why it could not be evaluated.
    EXPECT_EQ(d.T3Gap, egNoFrequency);
    EXPECT_EQ(d.T5Gap, egNoFrequency);
    EXPECT_EQ(d.T6Gap, egNoFrequency);
    EXPECT_FALSE(d.T3Evaluated() || d.T5Evaluated() || d.T6Evaluated());
    // Evaluated again with a frequency, the gaps go.
    TChannelData ideal = v.Channel(1);
    EvaluateChannel(ideal);
    EXPECT_TRUE(ideal.T3Evaluated() && ideal.T5Evaluated() && ideal.T6Evaluated());
    // Test 6 also needs the channel's threshold-to-noise ratio.
    ideal.ThrToNoiseRatio = 0;
    ideal.T6Passed = trFailed;
    EvaluateTest6(ideal);
    EXPECT_EQ(ideal.T6Passed, trFailed);
    EXPECT_EQ(ideal.T6Gap, egNoThrToNoiseRatio);
}

// The time-out flag on the first duration hit stores no step of test 3: no
// frequency is measured, and tests 3, 5 and 6 fail as not evaluated.
TEST(VerifyPelkp, ATimeOutOnTheFirstDurationHitMeasuresNoFrequency) {
    TChannelRunOptions o;
    o.Test3TimeoutStep = 0;
    TChannelVerification v(WriteChannelRun("timeout.pri", o));
    ASSERT_TRUE(v.Source);
    const TChannelData& d = v.Channel(1);
    EXPECT_TRUE(d.TFlag);
    EXPECT_EQ(d.Freq, 0.0f);
    for (const auto& [result, gap] :
         {std::pair{d.T3Passed, d.T3Gap}, std::pair{d.T5Passed, d.T5Gap},
          std::pair{d.T6Passed, d.T6Gap}}) {
        EXPECT_EQ(result, trFailed);
        EXPECT_EQ(gap, egNoFrequency);
    }
    EXPECT_EQ(d.T4Passed, trPassed);
    EXPECT_EQ(d.T7Passed, trPassed);
    // The limits of test 5 stand; the band follows the frequency and is not set.
    EXPECT_EQ(d.E5maxa, 5.0f);
    EXPECT_EQ(d.CorrFactorMin, 0.0f);
}

// Status sets recorded without status bit 2 of the parametric set before them
// are not part of test 6.
TEST(VerifyPelkp, StatusSetsWhileNotRecordingAreIgnored) {
    TChannelRunOptions o;
    o.Test6Recording = false;
    TChannelVerification v(WriteChannelRun("norecord.pri", o));
    ASSERT_TRUE(v.Source);
    const TChannelData& d = v.Channel(1);
    EXPECT_EQ(d.T6Passed, trNotTested);
    EXPECT_EQ(d.RMSS[1], 0.0f);
    EXPECT_EQ(d.T5Passed, trPassed);
    EXPECT_FALSE(d.AllPassed);
}

TEST(VerifyPelkp, NoEnergyStepOfFiftyFailsTheBand) {
    TChannelRunOptions o;
    o.Test5EnergyFactor = 0.001f;
    TChannelVerification v(WriteChannelRun("weak.pri", o));
    ASSERT_TRUE(v.Source);
    const TChannelData& d = v.Channel(1);
    EXPECT_EQ(d.CorrFactor5, 50.0f);
    EXPECT_NEAR(d.CorrFactor5dB, 33.98f, 0.01f);
    EXPECT_EQ(d.T5Passed, trFailed);
}

// Markers of a channel the setup does not know, or of channel 0, are ignored.
TEST(VerifyPelkp, ChannelsOutsideTheSetupAreIgnored) {
    const QString path = test::FreshDir() + "/other.pri";
    TVerificationRunWriter w(path, {test::TVerifyChannelSetup{}});
    w.ChannelRun(3);
    w.ChannelRun(0);
    ASSERT_TRUE(w.Finish());
    TChannelVerification v(path);
    ASSERT_TRUE(v.Source);
    for (int c = 1; c <= MaxLogChannel; ++c)
        EXPECT_EQ(v.Channel(c).Channel, 0) << c;
    EXPECT_EQ(v.Channel(3).T3Passed, trNotTested);
    EXPECT_EQ(v.Verify->TestData().ChannelData(0), nullptr);
    EXPECT_EQ(v.Verify->TestData().ChannelData(256), nullptr);
}

TEST(VerifyPelkp, VersionMarkers) {
    struct Row {
        uint8_t high, low;
        uint16_t version;
    } rows[] = {{0, 1, 0x0001}, {2, 17, 0x0211}, {255, 0, 0xFF00}};
    for (const Row& r : rows) {
        TChannelRunOptions o;
        o.VersionHigh = r.high;
        o.VersionLow = r.low;
        TChannelVerification v(WriteChannelRun("version.pri", o));
        ASSERT_TRUE(v.Source);
        EXPECT_EQ(v.Verify->TestData().Version, r.version);
    }
    uint16_t version = 0x1234;
    StoreStimulatorVersion(markers::VersionHigh, 20, version); // a test code: no byte
    EXPECT_EQ(version, 0x1234);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Each filter keeps the expected rise times of its own peak level: evaluating
// filter 2 (10 dB weaker) leaves filter 1's expectations and deviations as they
// were computed.
TEST(VerifyPelkp, RiseTimeExpectationsArePerFilter) {
    TChannelVerification v(WriteChannelRun("ideal.pri"));
    ASSERT_TRUE(v.Source);
    TChannelData d = v.Channel(1);
    const TTest4FilterData first = d.Block(1);
    TTest4FilterData& second = d.Block(2);
    second = TTest4FilterData{};
    for (size_t j = 0; j < Test4Steps; ++j) {
        second.A4[j] = first.A4[j] - 10;
        second.R4[j] = first.R4[j];
    }
    d.Filters[1] = true;
    EvaluateChannel(d);
    // 370.6 kHz at a peak of 79.87 dB over a 40 dB threshold: 19000 / 370.6 x
    // (1 - 10^(-39.87 / 20)) = 50.75 us; 10 dB lower, x (1 - 10^(-29.87 / 20)) =
    // 49.62 us.
    EXPECT_NEAR(d.Block(1).RX[16], 50.75f, 0.01f);
    EXPECT_NEAR(d.Block(2).RX[16], 49.62f, 0.01f);
    EXPECT_EQ(d.Block(1).RX, first.RX);
    EXPECT_FLOAT_EQ(d.Block(1).R4maxd, first.R4maxd);
    for (size_t j = 16; j <= 28; ++j)
        EXPECT_EQ(d.Block(1).R4dev[j], first.R4dev[j]) << j;
    EXPECT_EQ(d.Filter4, 2);
}

} // namespace
} // namespace korvex
