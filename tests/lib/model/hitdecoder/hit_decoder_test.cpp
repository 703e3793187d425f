#include "lib/model/hitdecoder/hit_decoder_q4.h"
#include "lib/model/hitdecoder/hit_decoder_t3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace korvex {
namespace {

// Stand-ins with the getters the decoders read of a parameter set and a channel.
struct FakeParAdmin {
    bool Squared = false;
    bool SquaredEnergy() const { return Squared; }
};
struct FakeChannel {
    float Gain = 34.0f;
    float Corr = 1.0f;
    float CalcGaindB() const { return Gain; }
    float GainCorrFactor() const { return Corr; }
};

const THitChannelGain Reference; // 34 dB, no correction

// Brute-force nearest table entry, a tie going to the upper index.
int NearestIndex(const THitDecoder& d, float dB) {
    int best = 0;
    for (int i = 1; i < THitDecoder::ADCTableSize; ++i) {
        const float dBest = std::fabs(d.GetADCTableEntry(best) - dB);
        const float dI = std::fabs(d.GetADCTableEntry(i) - dB);
        if (dI < dBest || (dI == dBest && d.GetADCTableEntry(i) != d.GetADCTableEntry(best)))
            best = i;
    }
    return best;
}

TEST(HitDecoder, OlderTableRisesStrictly) {
    THitDecoderT3 d(nullptr);
    EXPECT_FLOAT_EQ(d.GetADCTableEntry(0), 15.61f);
    EXPECT_FLOAT_EQ(d.GetADCTableEntry(255), 99.90f);
    for (int i = 1; i < THitDecoder::ADCTableSize; ++i)
        EXPECT_LT(d.GetADCTableEntry(i - 1), d.GetADCTableEntry(i)) << "index " << i;
}

TEST(HitDecoder, NewerTableHasFlatTopFrom240) {
    THitDecoderQ4 d(nullptr);
    EXPECT_FLOAT_EQ(d.GetADCTableEntry(0), 9.878f);
    EXPECT_NEAR(d.GetADCTableEntry(239), 99.81f, 0.005f);
    for (int i = 240; i < 256; ++i)
        EXPECT_EQ(d.GetADCTableEntry(i), 99.9f) << "index " << i;
}

TEST(HitDecoder, TableIndexAtTopOfTable) {
    THitDecoderT3 older(nullptr);
    THitDecoderQ4 newer(nullptr);
    for (float dB : {99.95f, 120.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(older.GetADCTableIndex(dB), 255) << dB;
        EXPECT_EQ(newer.GetADCTableIndex(dB), 240) << dB;
    }
    EXPECT_EQ(older.GetADCTableIndex(99.9f), 255) << "the top entry itself";
    EXPECT_EQ(newer.GetADCTableIndex(99.9f), 240) << "the flat top's first code";
    EXPECT_EQ(older.GetADCTableIndex(-10.0f), 0);
    EXPECT_EQ(newer.GetADCTableIndex(0.0f), 0);
}

TEST(HitDecoder, TableIndexTiesGoToUpperEntry) {
    THitDecoderT3 older(nullptr);
    // 49.50 (code 21) and 50.00 (code 22) are exact in single precision, so 49.75 is
    // exactly halfway.
    EXPECT_EQ(older.GetADCTableIndex(49.75f), 22);
    EXPECT_EQ(older.GetADCTableIndex(49.74f), 21);
    EXPECT_EQ(older.GetADCTableIndex(50.0f), 22);

    // Every midpoint and every point a little off it agrees with a brute-force search.
    THitDecoderQ4 newer(nullptr);
    for (const THitDecoder* d :
         {static_cast<const THitDecoder*>(&older), static_cast<const THitDecoder*>(&newer)}) {
        for (int i = 1; i < THitDecoder::ADCTableSize; ++i) {
            const float lo = d->GetADCTableEntry(i - 1);
            const float hi = d->GetADCTableEntry(i);
            const float mid = (lo + hi) / 2.0f;
            for (float dB : {mid, std::nextafter(mid, 0.0f), std::nextafter(mid, 200.0f), hi})
                EXPECT_EQ(d->GetADCTableIndex(dB), NearestIndex(*d, dB)) << "dB " << dB;
        }
    }
}

TEST(HitDecoder, FilterCompareIndices) {
    THitDecoderT3 older(nullptr);
    struct Row {
        const char* name;
        float lo, hi;
        uint16_t expectLo, expectHi;
    } rows[] = {
        {"inner range", 50.0f, 60.0f, 22, 46}, // 50.00 at 22, 59.80 at 46, 60.12 at 47
        {"whole table", 0.0f, 200.0f, 0, 255},
        {"above the table", 150.0f, 200.0f, 255, 255},
        {"below the table", -20.0f, -10.0f, 0, 0},
    };
    for (const Row& r : rows) {
        uint16_t lo = 7, hi = 7;
        older.GetADCFilterCompareIndices(r.lo, r.hi, lo, hi);
        EXPECT_EQ(lo, r.expectLo) << r.name;
        EXPECT_EQ(hi, r.expectHi) << r.name;
    }
    THitDecoderQ4 newer(nullptr);
    uint16_t lo = 0, hi = 0;
    newer.GetADCFilterCompareIndices(99.9f, 99.9f, lo, hi);
    EXPECT_EQ(lo, 240);
    EXPECT_EQ(hi, 255);
}

TEST(HitDecoder, AmplitudeWithGainCorrection) {
    THitDecoderT3 d(nullptr);
    const FakeChannel ch{40.0f, 1.0f};
    EXPECT_FLOAT_EQ(d.GetAmp_dB(22, ch), 44.0f);
    EXPECT_FLOAT_EQ(d.GetThreshold_dB(22, ch), 44.0f);
    EXPECT_FLOAT_EQ(d.GetAmp_dB(1000, ch), d.GetAmp_dB(255, ch)) << "codes above 255 read as 255";
}

TEST(HitDecoder, OlderEnergyCode) {
    FakeParAdmin par;
    THitDecoderT3 d(&par);
    EXPECT_NEAR(d.GetEnergy(2000, Reference), std::pow(10.0, 2.0 - 2.135239), 1e-5);
    EXPECT_EQ(d.GetEnergy(17827, Reference), d.GetEnergy(17828, Reference));
    EXPECT_EQ(d.GetEnergy(17827, Reference), d.GetEnergy(65535, Reference));
    EXPECT_LT(d.GetEnergy(17826, Reference), d.GetEnergy(17827, Reference));
    par.Squared = true; // read at use time
    EXPECT_NEAR(d.GetEnergy(2000, Reference), std::pow(10.0, 2.0 - 2.0486), 1e-5);
    const FakeChannel ch{28.0f, 4.0f};
    EXPECT_FLOAT_EQ(d.GetEnergy(2000, ch), 4.0f * d.GetEnergy(2000, Reference));
}

// The decoder reads the powers of a table made once: every code of both codings,
// with corrections that keep, scale, zero or poison the value, is bit for bit the
// power taken for it.
TEST(HitDecoder, OlderEnergyEveryCodeIsThePower) {
    const float corrections[] = {1.0f,
                                 4.0f,
                                 0.0f,
                                 -0.5f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    for (bool squared : {false, true}) {
        FakeParAdmin par{squared};
        THitDecoderT3 d(&par);
        const float c = squared ? 2.0486f : 2.135239f;
        int failures = 0;
        for (uint32_t code = 0; code <= 0xFFFF; ++code)
            for (float corr : corrections) {
                const uint16_t limited = uint16_t(std::min<uint32_t>(code, 17827));
                const float expected = std::pow(10.0f, float(limited) * 0.001f - c) * corr;
                const float got = d.GetEnergy(uint16_t(code), THitChannelGain{34.0f, corr});
                if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(expected) &&
                    ++failures <= 5)
                    ADD_FAILURE() << "code " << code << " squared " << squared << " correction "
                                  << corr << ": " << got << " instead of " << expected;
            }
        EXPECT_EQ(failures, 0);
    }
}

TEST(HitDecoder, NewerEnergyCodeZeroIsTheUnit) {
    FakeParAdmin par;
    THitDecoderQ4 d(&par);
    EXPECT_EQ(d.GetEnergy(0, FakeChannel{}), 3.05175e-4f);
    EXPECT_EQ(d.GetEnergy(512, FakeChannel{}), 2 * 3.05175e-4f) << "exponent 1";
    EXPECT_EQ(d.GetEnergy(256, FakeChannel{}), 1.5f * 3.05175e-4f) << "mantissa 256 of 512";
    par.Squared = true;
    EXPECT_EQ(d.GetEnergy(0, FakeChannel{}), 1.862e-4f);
}

TEST(HitDecoder, NewerEnergyRoundTripsEveryCode) {
    for (bool squared : {false, true}) {
        FakeParAdmin par{squared};
        THitDecoderQ4 d(&par);
        int failures = 0;
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const float energy = d.GetEnergy(uint16_t(code), Reference);
            ASSERT_TRUE(std::isfinite(energy)) << code;
            if (d.PackEnergy(energy) != code && ++failures <= 5)
                ADD_FAILURE() << "code " << code << " squared " << squared << " packs to "
                              << d.PackEnergy(energy);
        }
        EXPECT_EQ(failures, 0);
    }
}

TEST(HitDecoder, PackEnergyOutsideTheCodes) {
    THitDecoderQ4 d(nullptr);
    const float unit = d.EnergyUnit();
    struct Row {
        const char* name;
        float energy;
        uint16_t code;
    } rows[] = {
        {"zero", 0.0f, 0},
        {"half the unit", unit / 2, 0},
        {"just below the unit", std::nextafter(unit, 0.0f), 0},
        {"the unit", unit, 0},
        {"between codes 1 and 2 cuts down", unit * (1.0f + 1.5f / 512), 1},
        {"twice the unit", 2 * unit, 512},
        {"negative", -4 * unit, 0},
        {"negative zero", -0.0f, 0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"largest float", FLT_MAX, 0xFFFF},
        {"infinite", std::numeric_limits<float>::infinity(), 0xFFFF},
    };
    for (const Row& r : rows)
        EXPECT_EQ(d.PackEnergy(r.energy), r.code) << r.name;
}

TEST(HitDecoder, RMSLevelsAndTheirInverse) {
    for (bool squared : {false, true}) {
        FakeParAdmin par{squared};
        THitDecoderQ4 newer(&par);
        THitDecoderT3 older(&par);
        const FakeChannel ch{22.0f, squared ? 15.848932f : 3.981072f};
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            ASSERT_LE(newer.GetRMS_uV(uint16_t(code), ch), 99999.0f) << code;
            ASSERT_LE(older.GetRMS_uV(uint16_t(code), ch), 99999.0f) << code;
        }
        for (uint32_t code = 0; code < 0xFE00; code += 97) {
            const float dB = newer.GetRMS_dB(uint16_t(code), ch);
            EXPECT_NEAR(newer.GetPackedRMS_dB(dB, ch), double(code), 1.0)
                << "code " << code << " squared " << squared;
        }
    }
    FakeParAdmin plain;
    THitDecoderT3 older(&plain);
    // Without squaring: (L - 1.11751) * 20 + 0.912 with L = v * 0.001 - 2.135239.
    EXPECT_NEAR(older.GetRMS_dB(3000, Reference), (0.864761 - 1.11751) * 20 + 0.912, 1e-4);
}

TEST(HitDecoder, TimeCodes) {
    THitDecoderT3 d(nullptr);
    struct Row {
        const char* name;
        uint16_t code;
        float time_us;
    } decode[] = {
        {"code 0 is one tick", 0, 0.2f},
        {"one tick", 1, 0.2f},
        {"largest plain mantissa", 4095, 819.0f},
        {"mantissa 2048 shift 1", (1 << 12) | 2048, 819.2f},
        {"largest code is limited", 65535, 99999.0f},
    };
    for (const Row& r : decode)
        EXPECT_FLOAT_EQ(d.UnpackTime_uS(r.code), r.time_us) << r.name;

    struct PackRow {
        const char* name;
        float time_us;
        uint16_t code;
    } pack[] = {
        {"zero", 0.0f, 0},
        {"819.0 fits the mantissa", 819.0f, 4095},
        {"819.2 needs a shift", 819.2f, (1 << 12) | 2048},
        {"largest tick count", 4095.0f * 32768 * 0.2f, 65535},
        {"beyond the largest code", 3e7f, 65535},
        {"infinite", std::numeric_limits<float>::infinity(), 65535},
        {"negative packs to 0", -5.0f, 0},
        {"NaN packs to 0", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const PackRow& r : pack)
        EXPECT_EQ(THitDecoderT3::PackTime(r.time_us), r.code) << r.name;
}

TEST(HitDecoder, TimePackSweep) {
    THitDecoderQ4 d(nullptr); // the newer generation keeps the older time coding
    // The twelve leading bits are kept: a time loses less than 1/2048 of itself, plus
    // the rounding to a tick.
    for (double t = 0.2; t < 99999.0; t *= 1.0007) {
        const float time = float(t);
        const float back = d.UnpackTime_uS(THitDecoderT3::PackTime(time));
        ASSERT_LE(back, time + 0.1f + time * 1e-6f) << time;
        ASSERT_GE(back, time - 0.1f - time / 2048.0f) << time;
    }
    // Every normalised code below the limit packs back to itself.
    for (uint32_t code = 1; code <= 0xFFFF; ++code) {
        const bool normalised = (code >> 12) == 0 || (code & 4095) >= 2048;
        const float time = d.UnpackTime_uS(uint16_t(code));
        if (normalised && time < 99999.0f) {
            ASSERT_EQ(THitDecoderT3::PackTime(time), code) << code;
        }
    }
}

// One call for all values of a record gives each value as its single operation
// does, for both generations and energy codings, and writes only what is asked.
TEST(HitDecoder, DecodeHitGivesTheSingleValues) {
    FakeParAdmin par;
    const THitDecoderT3 older(&par);
    const THitDecoderQ4 newer(&par);
    const THitChannelGain gain{40.5f, 1.25f};
    constexpr float Untouched = -7.0f;
    for (const THitDecoder* d :
         {static_cast<const THitDecoder*>(&older), static_cast<const THitDecoder*>(&newer)})
        for (const bool squared : {false, true}) {
            par.Squared = squared;
            for (uint32_t code = 0; code <= 0xFFFF; code += 97) {
                const auto c = uint16_t(code);
                const THitCodes codes{uint16_t(c & 0xFF), uint16_t((c >> 8) & 0xFF), c,
                                      uint16_t(c ^ 0x5A5A), uint16_t(0xFFFF - c)};
                THitValues all;
                d->DecodeHit(codes, gain,
                             hvAmplitude | hvThreshold | hvEnergy | hvRiseTime | hvDuration, all);
                EXPECT_EQ(all.Amp_dB, d->GetAmp_dB(codes.Amplitude, gain)) << code;
                EXPECT_EQ(all.Thr_dB, d->GetAmp_dB(codes.Threshold, gain)) << code;
                EXPECT_EQ(all.Energy, d->GetEnergy(codes.Energy, gain)) << code;
                EXPECT_EQ(all.Rise_uS, d->UnpackTime_uS(codes.RiseTime)) << code;
                EXPECT_EQ(all.Dur_uS, d->UnpackTime_uS(codes.Duration)) << code;
                THitValues some{Untouched, Untouched, Untouched, Untouched, Untouched};
                d->DecodeHit(codes, gain, hvEnergy | hvDuration, some);
                EXPECT_EQ(some.Energy, all.Energy);
                EXPECT_EQ(some.Dur_uS, all.Dur_uS);
                EXPECT_EQ(some.Amp_dB, Untouched);
                EXPECT_EQ(some.Thr_dB, Untouched);
                EXPECT_EQ(some.Rise_uS, Untouched);
            }
        }
}

TEST(HitDecoder, DecibelHelpers) {
    EXPECT_FLOAT_EQ(dBtoFactor(20.0f), 10.0f);
    EXPECT_FLOAT_EQ(dBtoFactor(-6.0f), 0.5011872f);
    EXPECT_FLOAT_EQ(FactorTodB(100.0f), 40.0f);
    EXPECT_EQ(ADCStepsTodB(0), 0.0f);
    EXPECT_EQ(ADCStepsTodB(-3), 0.0f);
    EXPECT_FLOAT_EQ(ADCStepsTodB(1), FactorTodB(152.587890625f));
    for (int steps : {1, 2, 40, 1000, 32767, 65535})
        EXPECT_EQ(dBtoADCSteps(ADCStepsTodB(steps)), steps) << steps;
    EXPECT_EQ(dBtoADCSteps(400.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(dBtoADCSteps(std::numeric_limits<float>::quiet_NaN()), 0);
}

} // namespace
} // namespace korvex
