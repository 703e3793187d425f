#include "lib/model/acquisition/base_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

struct EncodeRow {
    const char* name;
    long double value;
    uint16_t mantissa;
    int16_t exponent;
};

TEST(BaseClock, EncodesPeriodsAsMantissaAndExponent) {
    const EncodeRow rows[] = {
        {"0.1 µs is one decade mantissa", 1e-7L, 1, -7},
        {"2.5e-7 rounds 2.5 to even, then refines", 2.5e-7L, 25, -8},
        {"40 MHz sample period", 2.5e-8L, 25, -9},
        {"one second", 1.0L, 1, 0},
        {"1/3 µs refines past 6553 once", 1e-6L / 3, 33333, -11},
    };
    for (const auto& r : rows) {
        TBaseClock c{7, 7};
        EncodeMantissaExponent(c, r.value);
        EXPECT_EQ(c.Mantissa, r.mantissa) << r.name;
        EXPECT_EQ(c.Exponent, r.exponent) << r.name;
    }
}

TEST(BaseClock, EncoderLeavesClockForZeroNegativeAndNonFinite) {
    for (long double v : {0.0L, -1e-7L, (long double)NAN, (long double)INFINITY}) {
        TBaseClock c{42, -6};
        EncodeMantissaExponent(c, v);
        EXPECT_EQ(c, (TBaseClock{42, -6}));
    }
    TBaseClock c{42, -6};
    EncodeReciprocalMantissaExponent(c, 0);
    EXPECT_EQ(c, (TBaseClock{42, -6}));
}

TEST(BaseClock, PeriodsRatesAndReciprocals) {
    const TBaseClock d = DefaultBaseClock();
    EXPECT_EQ(d, (TBaseClock{100, -9}));
    EXPECT_NEAR(double(BaseClockPeriodUS(d)), 0.1, 1e-12);
    EXPECT_NEAR(double(BaseClockPeriodMS(d)), 1e-4, 1e-15);
    EXPECT_EQ(BaseClockRateHz(d), 10000000);
    EXPECT_NEAR(double(BaseClockRateMHz(d)), 10.0, 1e-9);

    TBaseClock f;
    BaseClockFromMHz(f, 40);
    EXPECT_EQ(f, (TBaseClock{25, -9}));
    TBaseClock r;
    EncodeReciprocalMantissaExponent(r, 1e6L);
    EXPECT_EQ(r, (TBaseClock{1, -6}));
    TBaseClock s;
    ScaleBaseClock(s, d, 5);
    EXPECT_EQ(s, (TBaseClock{5, -7}));
}

struct RatioRow {
    const char* name;
    TBaseClock a, b;
    double ratio;
};

TEST(BaseClock, RatioOfTwoClocks) {
    const RatioRow rows[] = {
        {"same clock", {100, -9}, {100, -9}, 1.0},
        {"five times slower", {100, -9}, {5, -7}, 5.0},
        {"twice as fast", {100, -9}, {5, -8}, 0.5},
        {"same period, other spelling", {1, -7}, {100, -9}, 1.0},
        {"mantissa 0 of a falls back to the default", {0, -9}, {100, -9}, 1.0},
        {"mantissa 0 of b falls back to the default", {100, -9}, {0, 3}, 1.0},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(double(BaseClockRatio(r.a, r.b)), r.ratio, 1e-12) << r.name;
}

TEST(BaseClock, InvalidClocksFallBackToDefault) {
    const TBaseClock bad[] = {{0, -9}, {1, -32768}, {65535, 32767}, {0, 0}};
    for (const auto& c : bad) {
        EXPECT_FALSE(IsValidBaseClock(c)) << c.Mantissa << "e" << c.Exponent;
        EXPECT_EQ(SafeBaseClock(c), DefaultBaseClock());
        EXPECT_EQ(BaseClockRateHz(c), 10000000);
        EXPECT_TRUE(std::isfinite(double(BaseClockPeriodUS(c))));
    }
    EXPECT_TRUE(IsValidBaseClock({1, 0}));
}

} // namespace
} // namespace korvex
