#include "apps/stimulator/marker_table.h"
#include "apps/verification/dt_verify_pelkp.h"
#include "lib/sources/data_source_aet3.h"
#include "lib/sources/primary_data_source.h"
#include "tests/support/test_env.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

using test::TChannelRunOptions;
using test::TVerificationRunWriter;

// A recorded run opened with the channel verification under its source, stepped
// to the end and evaluated.
struct TChannelVerification {
    TOwnedControl<TDataSourceAET3> Source;
    TDTVerifyPelkp* Verify = nullptr; // owned by the source

    explicit TChannelVerification(const QString& APath) {
        bool exists = false;
        Source = OpenPrimaryDataSource(APath, exists);
        if (!Source)
            return;
        Verify = TDataControl::New<TDTVerifyPelkp>();
        Verify->SetDataServer(Source.get());
        Source->BuildClientLists();
        Source->Reset();
        TProcessResult r = prMoreData;
        while (r == prMoreData)
            r = Source->DoNextEx(1000, pmRun, 0);
        Verify->EvaluateTests();
    }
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
