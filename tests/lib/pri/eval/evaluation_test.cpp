#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/eval_pri.h"
#include "lib/pri/eval/tick_quotient.h"

#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_converter.h"
#include "tests/support/prirecords/set_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace korvex {
namespace {

using test::TSetRecord;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An analysis info of one generation on a parameter set with AE channel 1 (gain
// 40 dB) and channel 2 (34 dB), no channel 9.
struct TEvalFixture {
    explicit TEvalFixture(bool Newer, bool Continuous = false, TCalTimings Timings = {10, 1}) {
        admin.NewAEChannel(1)->SetCalcGaindB(40.0f);
        admin.NewAEChannel(2);
        admin.SetAppSpecFuncV(Continuous ? 2 : 0);
        if (Newer)
            info = TAnalysisInfo::Create<TAnalysisInfoPRIQ4>();
        else
            info = TAnalysisInfo::Create<TAnalysisInfoPRIT3>();
        info->FOnNotifyCalStart = [this] { ++calStarts; };
        info->FOnNotifyCalEnd = [this] { ++calEnds; };
        info->SetParAdmin(&admin, &converter, &Timings);
        info->Reset(jump, nullptr);
        info->Update();
    }

    TDataSetPRIHit* Hit(int64_t time, const TSetRecord& rec) {
        info->FLastTime = time;
        auto* set = static_cast<TDataSetPRIHit*>(info->CreateDataSet(gsid_PRI_Hit));
        set->Init(info.get(), THitSet(TAnySet(const_cast<uint8_t*>(rec.data()))));
        return set;
    }
    TDataSetPRIHit* Hit(int64_t time, uint8_t channel, const test::TPriHitFields& f = {}) {
        return Hit(time, test::HitRecord(channel, uint32_t(time), f));
    }
    TDataSetPRIPax* Pax(int64_t time, const TSetRecord& rec) {
        info->FLastTime = time;
        auto* set = static_cast<TDataSetPRIPax*>(info->CreateDataSet(gsid_PRI_Pax));
        set->Init(info.get(), TParametricSet(TAnySet(const_cast<uint8_t*>(rec.data()))));
        info->SetLastPaxSet(set);
        info->DeAllocateDataSet(set); // the info holds it now
        return set;
    }
    TDataSetPRIStatus* Status(int64_t time, uint8_t channel, const test::TStatusFields& f) {
        info->FLastTime = time;
        const TSetRecord rec = test::StatusRecord(channel, uint32_t(time), f);
        auto* set = static_cast<TDataSetPRIStatus*>(info->CreateDataSet(gsid_PRI_Status));
        set->Init(info.get(), TStatusSet(TAnySet(const_cast<uint8_t*>(rec.data()))));
        return set;
    }

    // Value and validity; the value is NaN when not valid, so rows can say both.
    double Value(TDataSetGeneric* set, TAttributeID attr) {
        double v = -12345;
        return jump[set->SetID()](set, attr, v) ? v : NaN;
    }

    TParAdmin admin;
    TPaxConverter converter;
    std::unique_ptr<TAnalysisInfoPRI> info;
    TJumpOnSet jump;
    int calStarts = 0;
    int calEnds = 0;
};

void ExpectValue(double actual, double expected, const std::string& what) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << ": expected not valid, got " << actual;
    else
        EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-6 + 1e-9) << what;
}

double OlderEnergy(int code) { // linear coding, 6 dB above the reference gain
    return std::pow(10.0, code * 0.001 - 2.135239) * std::pow(10.0, -6.0 / 20.0);
}

TEST(PRIEvaluation, HitAttributes) {
    struct TRow {
        const char* Name;
        bool Newer;
        bool Continuous;
        uint8_t Channel;
        test::TPriHitFields Fields;
        TAttributeID Attr;
        double Expected; // NaN: not valid
    };
    test::TPriHitFields f;
    f.Threshold = 50;
    f.Amplitude = 100;
    f.RiseTime = 0x2005; // 5 << 2 ticks of 0.2 us
    f.Duration = 1000;
    f.Energy = 3000;
    f.Counts = 17;
    f.CascadedCounts = 5;
    f.CascadedHits = 2;
    test::TPriHitFields none = f;
    none.Counts = 0;
    test::TPriHitFields q4 = f;
    q4.Energy = 0x0A37;
    const double q4Raw = std::bit_cast<float>(uint32_t(0x0A37 + 0xFE00) << 14);
    const TRow rows[] = {
        {"hits", false, false, 1, f, A_Hits, 1},
        {"channel", false, false, 1, f, A_Channel, 1},
        {"counts", false, false, 1, f, A_Counts, 17},
        {"no counts count once", false, false, 1, none, A_Counts, 1},
        {"no counts in continuous mode", false, true, 1, none, A_Counts, 0},
        {"newer, no counts", true, false, 1, none, A_Counts, 1},
        {"newer, no counts, continuous", true, true, 1, none, A_Counts, 0},
        {"cascaded counts", false, false, 1, none, A_CascCnt, 6},
        {"cascaded counts, continuous", false, true, 1, none, A_CascCnt, 5},
        {"cascaded hits", false, false, 1, f, A_CascHit, 3},
        {"older amplitude", false, false, 1, f, A_AmpdB, 74.22 - 6},
        {"older threshold", false, false, 1, f, A_Thr, 61.10 - 6},
        {"older amplitude uV", false, false, 1, f, A_AmpuV, std::pow(10.0, (74.22 - 6) / 20)},
        {"older amplitude per rise", false, false, 1, f, A_AmppRise, (74.22 - 6) / 4.0},
        {"older energy", false, false, 1, f, A_Energy, OlderEnergy(3000)},
        {"reference gain", false, false, 2, f, A_AmpdB, 74.22},
        {"newer amplitude", true, false, 1, f, A_AmpdB, 100 * 0.376287494 + 9.878 - 6},
        {"newer energy", true, false, 1, q4, A_Energy, q4Raw * 3.05175e-4 * std::pow(10.0, -0.3)},
        {"rise", false, false, 1, f, A_Rise, 4.0},
        {"duration", true, false, 1, f, A_Dur, 200.0},
        {"unknown channel: amplitude", false, false, 9, f, A_AmpdB, NaN},
        {"unknown channel: energy", false, false, 9, f, A_Energy, NaN},
        {"unknown channel: threshold", false, false, 9, f, A_Thr, NaN},
        {"unknown channel: RMS", true, false, 9, f, A_RMSSig, NaN},
        {"unknown channel: rise", false, false, 9, f, A_Rise, 4.0},
        {"unknown channel: duration", true, false, 9, f, A_Dur, 200.0},
        {"no TR index", false, false, 1, f, A_TRIndex, NaN},
        {"no TR index flag", false, false, 1, f, A_NoTRAI, 1},
        {"frequency only when the file says so", true, false, 1, f, A_IFreq, NaN},
        {"label before the first label", false, false, 1, f, A_Label, NaN},
        {"no parametric set yet", false, false, 1, f, A_PCTD, NaN},
        {"grading not attached", false, false, 1, f, A_GradeValue, NaN},
        {"not an event", false, false, 1, f, A_DT1X, NaN},
        {"not a hit attribute", false, false, 1, f, A_LocX, NaN},
    };
    for (const TRow& row : rows) {
        TEvalFixture fx(row.Newer, row.Continuous);
        TDataSetPRIHit* hit = fx.Hit(1000, row.Channel, row.Fields);
        ExpectValue(fx.Value(hit, row.Attr), row.Expected, row.Name);
    }
    // The newer source says when the XdB rise-time field carries the frequency.
    TEvalFixture fx(true);
    fx.info->SetDTAIFreqValid(true);
    test::TPriHitFields freq;
    freq.XdBRiseTime = 150;
    ExpectValue(fx.Value(fx.Hit(1000, 1, freq), A_IFreq), 150, "frequency");
    fx.info->FLastTRIndex = 12;
    TDataSetPRIHit* withTR = fx.Hit(1001, 1, freq);
    ExpectValue(fx.Value(withTR, A_TRIndex), 12, "TR index");
    ExpectValue(fx.Value(withTR, A_NoTRAI), 0, "has a TR index");
}

TEST(PRIEvaluation, HitFlagsAndListFlags) {
    struct TRow {
        int Bit;
        uint32_t ListFlags;
        TAttributeID Attr; // A_none: no flag attribute of its own
    };
    const TRow rows[] = {
        {0, 0x40, A_Timeout},      {1, 0x1, A_MultiPk},    {2, 0x2, A_ROvlap},
        {3, 0x8, A_BufFull},       {4, 0x4, A_FlagSat},    {5, 0, A_none},
        {6, 0x820, A_CalReceiver}, {7, 0, A_none},         {8, 0x80, A_AfterTMod},
        {9, 0x200, A_DToShort},    {10, 0x10, A_XdBnotOK}, {11, 0x20, A_CalSender},
        {12, 0x100, A_ExtCasc},    {13, 0, A_none},        {14, 0x400, A_FEFltRatio},
        {15, 0, A_none},
    };
    for (const TRow& row : rows) {
        TEvalFixture fx(false);
        test::TPriHitFields f;
        f.EventStatus = uint16_t(1u << row.Bit);
        TDataSetPRIHit* hit = fx.Hit(1000, 1, f);
        const std::string name = "bit " + std::to_string(row.Bit);
        ExpectValue(fx.Value(hit, A_ListFlags), row.ListFlags, name);
        EXPECT_EQ(TEvalPRIHit::ListFlags(f.EventStatus), row.ListFlags) << name;
        if (row.Attr != A_none)
            ExpectValue(fx.Value(hit, row.Attr), 1, name);
        ExpectValue(fx.Value(hit, A_CalHit), row.Bit == 6 || row.Bit == 11 ? 1 : 0, name);
        EXPECT_EQ(hit->Artificial(), row.Bit == 8) << name;
    }
    TEvalFixture fx(false);
    TDataSetPRIHit* plain = fx.Hit(1000, 1);
    for (const TRow& row : rows)
        if (row.Attr != A_none)
            ExpectValue(fx.Value(plain, row.Attr), 0, "clear flag");
}

TEST(PRIEvaluation, TimeAttributes) {
    struct TRow {
        const char* Name;
        bool Newer;
        int64_t Time;
        TAttributeID Attr;
        double Expected;
    };
    // The older time base counts 5,000,000 ticks a second, the newer one 10,000,000.
    // The absolute offset is 2 days and 1 hour of the older base.
    const TRow rows[] = {
        {"seconds", false, 5'000'000, A_TimeS, 1.0},
        {"newer seconds", true, 5'000'000, A_TimeS, 0.5},
        {"hours", false, 9'000'000'000, A_TimeH, 0.5},
        {"time 0", false, 0, A_TimeS, NaN},
        {"time 0, day", false, 0, A_day, NaN},
        {"day", false, 7'500'000, A_day, 2},
        {"time of day", false, 7'500'000, A_TimeHHMMSS, 3601.5},
        {"ms within the second", false, 7'500'000, A_TimeMS, 500},
    };
    for (const TRow& row : rows) {
        TEvalFixture fx(row.Newer);
        fx.info->FUserAbsOffset = (2 * 86400 + 3600) * int64_t(5'000'000);
        fx.info->Update();
        TDataSetPRIHit* hit = fx.Hit(row.Time, 1);
        ExpectValue(fx.Value(hit, row.Attr), row.Expected, row.Name);
    }
}

// Seconds and hours are the extended-precision quotient rounded to double, to the
// last bit: also for times where a plain double division rounds the other way, for
// times beyond 2^53 ticks and for a sum with the offset beyond 64 bits.
TEST(PRIEvaluation, RelativeTimeIsTheExtendedQuotient) {
    struct TRow {
        bool Newer;
        int64_t Time;
        int64_t FirstTime;
        TAttributeID Attr;
    };
    const TRow rows[] = {
        {false, 1097, 0, A_TimeS},
        {false, 2'176'046'392'280, 0, A_TimeS},
        {false, 33'446'173'822'774, 0, A_TimeS},
        {true, 23'710'765'729'880, 0, A_TimeS},
        {true, 15'080'595'294'918, 0, A_TimeS},
        {false, 22'580'222'699'616, 0, A_TimeH},
        {false, 4'668'273'137'276, 0, A_TimeH},
        {true, 24'420'010'696'478, 0, A_TimeH},
        {true, 31'983'358'349'460, 0, A_TimeH},
        {true, 15'080'595'294'918, 12'345, A_TimeS},
        {false, 1000, 5'000'000, A_TimeS},
        {true, (int64_t(1) << 53) + 1, 0, A_TimeS},
        {true, int64_t(1) << 62, 3, A_TimeH},
        {true, std::numeric_limits<int64_t>::max(), -10, A_TimeS},
    };
    for (const TRow& row : rows) {
        TEvalFixture fx(row.Newer);
        fx.info->FFirstTime = row.FirstTime;
        fx.info->Update();
        TDataSetPRIHit* hit = fx.Hit(row.Time, 1);
        const long double unit = row.Attr == A_TimeH ? 3600.0L : 1.0L;
        const double expected = double(((long double)row.Time - (long double)row.FirstTime) /
                                       ((long double)fx.info->FTimeBase * unit));
        double value = 0;
        ASSERT_TRUE(fx.jump[gsid_PRI_Hit](hit, row.Attr, value)) << row.Time;
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected))
            << row.Time << " - " << row.FirstTime << ": " << value << " vs " << expected;
    }
}

// The divisor's quotient (the double quotient, checked by its exact remainder, by
// a fused multiply-add and in whole numbers) is the extended-precision quotient
// rounded to double, bit for bit:
// for time bases and their hours, for divisors beyond 2^53, for ticks at and
// around multiples and half multiples of the divisor, at the ends of the exact
// double range and of the 64-bit range, and for spread ticks of every size.
TEST(PRIEvaluation, TickDivisorGivesTheExtendedQuotient) {
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Two53 = int64_t(1) << 53;
    const int64_t divisors[] = {1,
                                2,
                                3,
                                7,
                                10,
                                1000,
                                4'999'999,
                                5'000'000,
                                10'000'000,
                                18'000'000'000,
                                36'000'000'000,
                                999'999'937,
                                Two53 - 1,
                                Two53,
                                Two53 + 1,
                                int64_t(1) << 62,
                                Max};
    std::vector<int64_t> ticks = {0,
                                  1,
                                  -1,
                                  2,
                                  Two53 - 1,
                                  Two53,
                                  Two53 + 1,
                                  -(Two53 - 1),
                                  -Two53,
                                  Max,
                                  Max - 1,
                                  -Max,
                                  std::numeric_limits<int64_t>::min(),
                                  int64_t(1) << 52,
                                  (int64_t(1) << 52) + 1};
    std::mt19937_64 random(51);
    for (int i = 0; i < 20000; ++i) {
        const int bits = int(random() % 63);
        const int64_t t = int64_t(random() >> (64 - std::max(bits, 1)));
        ticks.push_back(i % 2 ? t : -t);
    }
    int64_t compared = 0;
    // Both ways to the exact remainder: the fused multiply-add where the processor
    // has one, and in whole numbers.
    const auto compare = [&](const int64_t d, const bool fused) {
        TTickDivisor divisor(d);
        divisor.UseFusedRemainder(fused);
        std::vector<int64_t> cases = ticks;
        for (const int64_t k :
             {int64_t(1), int64_t(3), int64_t(1000), int64_t(123'456'789), int64_t(1) << 40})
            for (const int64_t offset :
                 {int64_t(-1), int64_t(0), int64_t(1), d / 2 - 1, d / 2, d / 2 + 1}) {
                int64_t t = 0;
                if (!__builtin_mul_overflow(k, d, &t) && !__builtin_add_overflow(t, offset, &t))
                    cases.push_back(t);
            }
        for (const int64_t t : cases) {
            const double expected = double((long double)t / (long double)d);
            const double value = divisor.Quotient(t);
            ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected))
                << t << " / " << d << ": " << value << " vs " << expected
                << (divisor.UsesFusedRemainder() ? " (fused multiply-add)" : "");
            ++compared;
        }
    };
    for (const bool fused : {true, false})
        for (const int64_t d : divisors)
            compare(d, fused);
    EXPECT_GT(compared, 600000);

    // Ticks next to a halfway point between two neighbouring quotients, where the
    // double quotient and the extended one part most often: for a random divisor
    // and quotient Q = M * 2^-S, the ticks around (2M + 1) * D / 2^(S + 1).
    std::mt19937_64 near(72);
    int64_t halfway = 0;
    for (int i = 0; i < 100000; ++i) {
        const int64_t d = int64_t(near() >> (64 - 1 - int(near() % 52)));
        const int64_t t0 = int64_t(near() >> 11); // below 2^53
        if (d < 1 || t0 < 1)
            continue;
        const uint64_t bits = std::bit_cast<uint64_t>(double(t0) / double(d));
        const unsigned __int128 m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        const int shift = 1075 - int(bits >> 52) + 1;
        if (shift < 0 || shift >= 128)
            continue;
        const unsigned __int128 mid = ((2 * m + 1) * uint64_t(d)) >> shift;
        for (const int64_t offset : {-1, 0, 1}) {
            const int64_t t = int64_t(mid) + offset;
            if (t < 1 || t >= Two53)
                continue;
            for (const bool fused : {true, false}) {
                TTickDivisor divisor(d);
                divisor.UseFusedRemainder(fused);
                for (const int64_t signedTicks : {t, -t}) {
                    const double expected =
                        double((long double)signedTicks / (long double)d);
                    ASSERT_EQ(std::bit_cast<uint64_t>(divisor.Quotient(signedTicks)),
                              std::bit_cast<uint64_t>(expected))
                        << signedTicks << " / " << d
                        << (divisor.UsesFusedRemainder() ? " (fused multiply-add)" : "");
                    ++halfway;
                }
            }
        }
    }
    EXPECT_GT(halfway, 1000000);

    // Divisors assigned while the fused remainder is off by default take the remainder
    // in whole numbers; on again, the fused one where the processor has it.
    TTickDivisor probe;
    probe.UseFusedRemainder(true);
    TTickDivisor::SetFusedRemainderByDefault(false);
    const TTickDivisor whole(5'000'000);
    TTickDivisor::SetFusedRemainderByDefault(true);
    EXPECT_FALSE(whole.UsesFusedRemainder());
    EXPECT_EQ(TTickDivisor(5'000'000).UsesFusedRemainder(), probe.UsesFusedRemainder());
}

TEST(PRIEvaluation, ParametricAndStatusSets) {
    TEvalFixture fx(false);
    const std::array<int16_t, 8> readings = {32, -64, 0, 0, 0, 0, 0, 100};
    TDataSetPRIPax* pax = fx.Pax(500, test::ParametricRecord(500, 0x3, 0xFFFF, 0x0001, readings));
    const double mv0 = fx.converter.GetChannel(0)->mvFactor;
    fx.converter.GetChannel(7)->Offset = 10.0f;
    fx.converter.GetChannel(7)->Factor = 2.0f;
    const double mv7 = fx.converter.GetChannel(7)->mvFactor;
    ExpectValue(fx.Value(pax, A_PCTD), 0xFFFF, "PCTD");
    ExpectValue(fx.Value(pax, A_PCTA), 1, "PCTA");
    ExpectValue(fx.Value(pax, A_PCTE), 4294901761.0, "PCTE");
    ExpectValue(fx.Value(pax, A_LoadSlope), 1, "load slope");
    ExpectValue(fx.Value(pax, A_Pulsing), 1, "pulsing");
    ExpectValue(fx.Value(pax, A_PaxStatus), 3, "status word");
    ExpectValue(fx.Value(pax, A_ParamAll), 0, "all parameters");
    ExpectValue(fx.Value(pax, A_Param0), 32 * mv0, "parameter 0");
    ExpectValue(fx.Value(pax, A_PaxEu7), (100 * mv7 - 10) * 2, "engineering units 7");
    ExpectValue(fx.Value(pax, A_AmpdB), NaN, "no hit attribute on a parametric set");

    // Hits and status sets answer these from the parametric set last before them.
    test::TPriHitFields f;
    TDataSetPRIHit* hit = fx.Hit(1000, 1, f);
    ExpectValue(fx.Value(hit, A_PCTE), 4294901761.0, "hit PCTE");
    test::TStatusFields s;
    s.Threshold = 50;
    s.RMS = 3000;
    s.TRSIndexLo = 0;
    TDataSetPRIStatus* status = fx.Status(1100, 1, s);
    fx.Pax(1200, test::ParametricRecord(1200, 0, 7, 8));
    ExpectValue(fx.Value(status, A_PCTD), 0xFFFF, "status keeps its parametric set");
    ExpectValue(fx.Value(status, A_Channel), 1, "status channel");
    ExpectValue(fx.Value(status, A_Thr), 61.10 - 6, "status threshold");
    ExpectValue(fx.Value(status, A_ENYS), NaN, "status energy 0");
    ExpectValue(fx.Value(status, A_TRASIndex), NaN, "status without TR index");
    EXPECT_FALSE(std::isnan(fx.Value(status, A_RMSStat)));
    TDataSetPRIStatus* unknown = fx.Status(1300, 9, s);
    ExpectValue(fx.Value(unknown, A_RMSStat), NaN, "status on an unknown channel");
    ExpectValue(fx.Value(unknown, A_PCTD), 7, "status on an unknown channel, parametric");
}

TEST(PRIEvaluation, LabelAndDateTimeSets) {
    TEvalFixture fx(false);
    const TSetRecord labelRec = test::LabelRecord(7, "valve open");
    auto* label = static_cast<TDataSetPRILabel*>(fx.info->CreateDataSet(gsid_PRI_Label));
    label->Init(fx.info.get(), TLabelSet(TAnySet(const_cast<uint8_t*>(labelRec.data()))), true);
    ExpectValue(fx.Value(label, A_Label), 7, "label number");
    EXPECT_EQ(label->GetLabelNumText(), QStringLiteral(" 7: valve open"));
    EXPECT_TRUE(label->NewSection());

    test::TPriDate date;
    date.Year = 2024;
    date.Month = 2;
    date.Day = 29;
    date.Hour = 12;
    const TSetRecord dtRec = test::DateTimeRecord(date);
    auto* dt = static_cast<TDataSetPRIDateTime*>(fx.info->CreateDataSet(gsid_PRI_DateTime));
    dt->Init(fx.info.get(), TDateTimeSet(TAnySet(const_cast<uint8_t*>(dtRec.data()))));
    rtl::TDateTime expected = 0;
    ASSERT_TRUE(rtl::TryEncodeDate(2024, 2, 29, expected));
    EXPECT_DOUBLE_EQ(dt->DateTime(), expected + 0.5);
    ExpectValue(fx.Value(dt, A_Label), NaN, "date-time set before any label");
    fx.info->SetLastLabelInfo(7, QStringLiteral("valve open"));
    ExpectValue(fx.Value(dt, A_Label), 7, "date-time set of label 7");

    date.Day = 30; // 2024-02-30 does not exist
    const TSetRecord badRec = test::DateTimeRecord(date);
    auto* bad = static_cast<TDataSetPRIDateTime*>(fx.info->CreateDataSet(gsid_PRI_DateTime));
    bad->Init(fx.info.get(), TDateTimeSet(TAnySet(const_cast<uint8_t*>(badRec.data()))));
    EXPECT_EQ(bad->DateTime(), 0.0);
}

// A pulser hit at t = 1,000,000 with a track time of 50,000 ticks (10 ms of 200 ns)
// and a time-out of 5,000,000 ticks (1 s).
TEST(PRIEvaluation, PulserWindow) {
    struct TRow {
        int64_t Time;
        double Receiver;
        bool Running;
    };
    const TRow rows[] = {
        {1'040'000, 1, true}, {1'049'999, 1, true}, {1'050'000, 0, true},
        {1'060'000, 0, true}, {6'000'000, 0, true}, {6'000'001, 0, false},
    };
    TEvalFixture fx(false);
    EXPECT_EQ(fx.info->FPulsingHitTrackTime, 50'000);
    EXPECT_EQ(fx.info->FPulsingTimeOut, 5'000'000);
    test::TPriHitFields pulser;
    pulser.EventStatus = 1u << 11;
    TDataSetPRIHit* sender = fx.Hit(1'000'000, 2, pulser);
    EXPECT_TRUE(fx.info->CalRunning());
    EXPECT_EQ(fx.calStarts, 1);
    ExpectValue(fx.Value(sender, A_CalSender), 1, "sender");
    ExpectValue(fx.Value(sender, A_CalReceiver), 0, "sender is no receiver");
    for (const TRow& row : rows) {
        TDataSetPRIHit* hit = fx.Hit(row.Time, 1);
        const std::string name = std::to_string(row.Time);
        ExpectValue(fx.Value(hit, A_CalReceiver), row.Receiver, name);
        ExpectValue(fx.Value(hit, A_CalHit), row.Receiver, name);
        EXPECT_EQ(fx.info->CalRunning(), row.Running) << name;
    }
    EXPECT_EQ(fx.calEnds, 1);

    // A parametric set after the time-out also ends the run.
    TEvalFixture pax(false);
    pax.Hit(1'000'000, 2, pulser);
    pax.Pax(6'000'000, test::ParametricRecord(6'000'000, 0, 0, 0));
    EXPECT_TRUE(pax.info->CalRunning());
    pax.Pax(6'000'001, test::ParametricRecord(6'000'001, 0, 0, 0));
    EXPECT_FALSE(pax.info->CalRunning());
}

TEST(PRIEvaluation, Events) {
    for (const int hits : {1, 3, 7}) {
        TEvalFixture fx(false);
        TEvent event;
        event.Count = hits;
        for (int k = 1; k <= hits; ++k) {
            test::TPriHitFields f;
            f.Amplitude = uint8_t(100 + k);
            event.Hits[size_t(k - 1)] = {k + 10, 0.25L * (k - 1),
                                         fx.Hit(1000 + k, uint8_t(k == 1 ? 1 : 2), f)};
        }
        auto* set = static_cast<TDataSetPRIEvent*>(fx.info->CreateDataSet(gsid_PRI_Hit_Event));
        set->Init(fx.info.get(), &event);
        const std::string name = std::to_string(hits) + " hits";
        EXPECT_EQ(event.EventSet, set) << name;
        EXPECT_EQ(set->Time(), 1001) << name; // the first hit's
        ExpectValue(fx.Value(set, A_Events), 1, name);
        ExpectValue(fx.Value(set, A_SigsEvnt), hits, name);
        ExpectValue(fx.Value(set, A_AmpdB), 74.46 - 6, name + ", first hit's amplitude");
        for (int k = 1; k <= 7; ++k)
            ExpectValue(fx.Value(set, TAttributeID(A_1HitC + k - 1)), k <= hits ? k + 10 : NaN,
                        name + " channel of hit " + std::to_string(k));
        for (int k = 2; k <= 7; ++k)
            ExpectValue(fx.Value(set, TAttributeID(A_dT1_2 + k - 2)),
                        k <= hits ? 250.0 * (k - 1) : NaN,
                        name + " dT of hit " + std::to_string(k));
        ExpectValue(fx.Value(set, A_dT1L), 250.0 * (hits - 1), name + " last dT");
        for (int k = 1; k <= hits; ++k) {
            auto* member = static_cast<TDataSetPRIHit*>(event.Hits[size_t(k - 1)].DataSet);
            EXPECT_EQ(member->HitIndex(), k) << name;
            ExpectValue(fx.Value(member, A_DT1X), k > 1 ? 250.0 * (k - 1) : NaN,
                        name + " DT1X of hit " + std::to_string(k));
        }
    }
}

TEST(PRIEvaluation, LocationResults) {
    TEvalFixture fx(true);
    TEvent event;
    event.Count = 3;
    for (int k = 1; k <= 3; ++k)
        event.Hits[size_t(k - 1)] = {k, 0.1L * k, fx.Hit(2000 + k, 1)};
    TLocationResult loc;
    loc.Valid = true;
    loc.LocCoords.Include(lcX);
    loc.LocCoords.Include(lcMDR);
    loc.UserPos.X = 1.5f;
    loc.UserPos.Y = 2.5f;
    loc.UserPos.DstCount = 2;
    loc.UserPos.DstToHitCha = {10, 20, 30, 0, 0, 0, 0};
    loc.Lucy = -3;
    loc.MDR = 0.75f;
    loc.SetID = 44;
    loc.Event = &event;
    auto* set = static_cast<TDataSetPRILoc*>(fx.info->CreateDataSet(gsid_PRI_Hit_Loc));
    set->Init(fx.info.get(), &loc);
    ExpectValue(fx.Value(set, A_LocX), 1.5, "x");
    double v = 0;
    EXPECT_FALSE(fx.jump[gsid_PRI_Hit_Loc](set, A_LocY, v));
    EXPECT_FLOAT_EQ(float(v), 2.5f); // delivered although not valid
    ExpectValue(fx.Value(set, A_Lucy), -1, "negative Lucy");
    ExpectValue(fx.Value(set, A_LCSet), 44, "set ID");
    ExpectValue(fx.Value(set, A_LocEvents), 1, "location events");
    ExpectValue(fx.Value(set, A_Dist1HC), 10, "distance 1");
    ExpectValue(fx.Value(set, A_Dist2HC), 20, "distance 2");
    ExpectValue(fx.Value(set, A_Dist3HC), NaN, "distance 3 beyond DstCount");
    ExpectValue(fx.Value(set, A_LocMDRL3D), 0.75, "MDR");
    ExpectValue(fx.Value(set, A_SigsEvnt), 3, "event attributes too");
    // Each member hit finds its distance through the event's location set.
    auto* second = event.Hits[1].DataSet;
    ExpectValue(fx.Value(second, A_DistxHC), 20, "distance of the second hit");
    ExpectValue(fx.Value(event.Hits[2].DataSet, A_DistxHC), NaN, "third hit beyond DstCount");
    loc.Valid = false;
    ExpectValue(fx.Value(set, A_LocX), NaN, "invalid result");
    ExpectValue(fx.Value(second, A_DistxHC), NaN, "invalid result, member");
}

TEST(PRIEvaluation, SetsGoBackToTheirPools) {
    TEvalFixture fx(false);
    fx.Pax(10, test::ParametricRecord(10, 0, 1, 2));
    TDataSetPRIHit* hit = fx.Hit(20, 1);
    TDataSetPRIPax* pax = fx.info->LastPaxSet();
    EXPECT_EQ(pax->UsedCounter(), 2); // the info and the hit
    fx.info->DeAllocateDataSet(hit);
    EXPECT_EQ(pax->UsedCounter(), 1);
    EXPECT_EQ(fx.info->LiveSetCount(), 1);
    fx.Hit(30, 1);
    fx.info->ReleaseAllSets();
    EXPECT_EQ(fx.info->LiveSetCount(), 0);
    EXPECT_EQ(fx.info->LastPaxSet(), nullptr);
    fx.Hit(40, 1); // left live: freed with the info
}

// A hit that is the last holder of an older parametric set: releasing the hit gives
// that set back too, without disturbing the other live sets.
TEST(PRIEvaluation, LastHolderOfAnOlderParametricSet) {
    TEvalFixture fx(false);
    TDataSetPRIPax* first = fx.Pax(10, test::ParametricRecord(10, 0, 1, 0));
    TDataSetPRIHit* early = fx.Hit(20, 1);
    TDataSetPRIPax* second = fx.Pax(30, test::ParametricRecord(30, 0, 2, 0));
    TDataSetPRIHit* late = fx.Hit(40, 1);
    EXPECT_EQ(first->UsedCounter(), 1); // only the early hit holds it
    fx.info->DeAllocateDataSet(early);
    EXPECT_TRUE(fx.info->IsLive(late));
    EXPECT_TRUE(fx.info->IsLive(second));
    EXPECT_FALSE(fx.info->IsLive(early));
    EXPECT_FALSE(fx.info->IsLive(first));
    TDataSetPRIHit* next = fx.Hit(50, 1);
    EXPECT_EQ(fx.info->LiveSetCount(), 3);
    ExpectValue(fx.Value(late, A_PCTD), 2, "late hit");
    ExpectValue(fx.Value(next, A_PCTD), 2, "next hit");
}

} // namespace
} // namespace korvex
