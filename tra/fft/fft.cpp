#include "tra/fft/fft.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

namespace korvex {

const std::array<const char*, 6> FFTWindowNames = {"Rectangle", "Hamming",  "Hanning",
                                                   "Trapezium", "Bartlett", "Welch"};

namespace {
// The floor of the decibel lines: a power below it gives −200 dB.
constexpr double kPowerFloor = 1e-20;

// Exchanges the two halves of both arrays (a circular shift by N/2), scaling
// every value by Factor when it is not 1.
void SwapHalves(float* Re, float* Im, int N, float Factor) {
    const int half = N / 2;
    for (int k = 0; k < half; ++k) {
        const float re = Re[k];
        const float im = Im[k];
        Re[k] = float(double(Re[k + half]) * Factor);
        Im[k] = float(double(Im[k + half]) * Factor);
        Re[k + half] = float(double(re) * Factor);
        Im[k + half] = float(double(im) * Factor);
    }
}
} // namespace

void ComplexFFT(PSingleArr Re, PSingleArr Im, int Direction, int N) {
    if (N < 2)
        return;
    const float g = float(2.048 / N);
    SwapHalves(Re, Im, N, 1.0f);

    // Bit-reversal permutation.
    for (int i = 1, j = 0; i < N; ++i) {
        int m = N;
        do
            m /= 2;
        while (j + m > N - 1);
        j = (j % m) + m;
        if (i < j) {
            std::swap(Re[i], Re[j]);
            std::swap(Im[i], Im[j]);
        }
    }

    // Butterflies; the twiddle factor is computed once per group.
    for (int h = 1; h < N; h *= 2) {
        const float o = float(h / std::numbers::pi);
        for (int v = 1; v <= h; ++v) {
            const float theta = float((1 - v) / double(o));
            double s = std::sin(double(theta));
            const double c = std::cos(double(theta));
            if (Direction == 1)
                s = -s;
            for (int k = v - 1; k < N; k += 2 * h) {
                const int j = k + h;
                const float tr = float(c * Re[j] - s * Im[j]);
                const float ti = float(c * Im[j] + s * Re[j]);
                Re[j] = Re[k] - tr;
                Im[j] = Im[k] - ti;
                Re[k] = Re[k] + tr;
                Im[k] = Im[k] + ti;
            }
        }
    }

    if (Direction != 1)
        for (int k = 0; k < N; ++k) {
            Re[k] = float(double(Re[k]) / N);
            Im[k] = float(double(Im[k]) / N);
        }
    const float f = Direction == 0 ? float(1.0 / g) : g;
    SwapHalves(Re, Im, N, f);
}

int NextPowerOfTwo(int Count) {
    int n = 1;
    while (n < Count && n <= (1 << 29))
        n *= 2;
    return n;
}

// ---- TFFTWindow ----

bool TFFTWindow::BuildWindow(TFFTWindowType AWindowType, int ASamples) {
    FData.clear();
    FWindowType = AWindowType;
    FSamples = std::max(ASamples, 0);
    FDataSize = 4 * FSamples;
    try {
        FData.assign(std::size_t(FSamples), 0.0f);
    } catch (const std::bad_alloc&) {
        FData.clear();
        FDataSize = 0;
        return false;
    }
    const int w = FSamples;
    const int c = w / 2;
    // w[i], i from 1.
    auto at = [this](int i) -> float& { return FData[std::size_t(i - 1)]; };
    switch (AWindowType) {
    case wtRect:
        std::fill(FData.begin(), FData.end(), 1.0f);
        break;
    case wtHamming: {
        const float s = float(2 * std::numbers::pi / w);
        for (int i = 1; i <= w; ++i)
            at(i) = float(0.54 + 0.46 * std::cos(double(i - c) * s));
        break;
    }
    case wtHanning: {
        const float s = float(std::numbers::pi / w);
        for (int i = 1; i <= w; ++i) {
            const double x = std::cos(double(i - c) * s);
            at(i) = float(x * x);
        }
        break;
    }
    case wtTrapeze: {
        // The nearest integer, a tie going to the even one (the default
        // rounding mode of nearbyint).
        const int r = int(std::nearbyint((long double)w * 0.1L));
        std::fill(FData.begin(), FData.end(), 1.0f);
        for (int j = 1; j <= r && j <= w; ++j)
            at(j) = at(w + 1 - j) = float(double(j) / r);
        break;
    }
    case wtBartlett:
        for (int j = 1; w + 1 - j >= j; ++j)
            at(j) = at(w + 1 - j) = float(2.0 * j / w);
        break;
    case wtWelch:
        for (int j = 1; w + 1 - j >= j; ++j) {
            const double x = 2.0 * j / w;
            at(j) = at(w + 1 - j) = float(x * x);
        }
        break;
    }
    return true;
}

void TFFTWindow::CalculateWindow(PSingleArr AData) const {
    if (FWindowType == wtRect)
        return;
    for (std::size_t i = 0; i < FData.size(); ++i)
        AData[i] = float(double(AData[i]) * FData[i]);
}

// ---- TFFTClass ----

void TFFTClass::Setup(int Samples, int AFFTSamples, TFFTWindowType WindowType, int WindowSamples,
                      TFFTScale FFTScale) {
    FData.clear();
    FDataReal.clear();
    FDataImag.clear();
    FDataSize = 0;
    FSamples = std::max(Samples, 0);
    FScale = FFTScale;
    FOffset = WindowSamples / 2;
    FFFTWindow = std::make_unique<TFFTWindow>();
    if (!FFFTWindow->BuildWindow(WindowType, WindowSamples))
        FFFTWindow.reset();
    FFFTSamples = NextPowerOfTwo(std::max(AFFTSamples, WindowSamples));
    FDataSize = 4 * FSamples;
    FFFTSize = 4 * FFFTSamples;
    FData.assign(std::size_t(FSamples), 0.0f);
    FDataReal.assign(std::size_t(FFFTSamples), 0.0f);
    FDataImag.assign(std::size_t(FFFTSamples), 0.0f);
}

void TFFTClass::SetDataSmallIntFactorOffset(const int16_t* TimeData, float AFactor, float AOffset) {
    for (int i = 0; i < FSamples; ++i)
        FData[std::size_t(i)] = float((double(TimeData[i]) + AOffset) * AFactor);
}

void TFFTClass::SetDataLongIntFactorOffset(const int32_t* TimeData, float AFactor, float AOffset) {
    for (int i = 0; i < FSamples; ++i)
        FData[std::size_t(i)] = float((double(TimeData[i]) + AOffset) * AFactor);
}

void TFFTClass::SetDataSingle(const float* TimeData) {
    std::copy_n(TimeData, FSamples, FData.begin());
}

double TFFTClass::NormalizeTimeSignal(TNormalizeBy ANormalizeBy) {
    double e = 0;
    double a = 0;
    for (float x : FData) {
        e += double(x) * x;
        a += std::fabs(double(x));
    }
    if (e <= 0)
        return 0;
    double divisor = e;
    double level = 10 * std::log10(e);
    if (ANormalizeBy == nbAverage) {
        divisor = a;
        level = 20 * std::log10(a / FSamples);
    } else if (ANormalizeBy == nbRMS) {
        divisor = std::sqrt(e);
        level = 20 * std::log10(divisor);
    }
    for (float& x : FData)
        x = float(x / divisor);
    return level;
}

void TFFTClass::CopySegment(int64_t First) {
    std::fill(FDataReal.begin(), FDataReal.end(), 0.0f);
    std::fill(FDataImag.begin(), FDataImag.end(), 0.0f);
    const int64_t w = std::min<int64_t>(FFFTWindow ? FFFTWindow->Samples() : 0, FFFTSamples);
    // Only the part of the segment that lies in the signal is copied.
    const int64_t from = std::max<int64_t>(First, 0);
    const int64_t to = std::min<int64_t>(First + w, FSamples);
    for (int64_t i = from; i < to; ++i)
        FDataReal[std::size_t(i - First)] = FData[std::size_t(i)];
}

void TFFTClass::SetDataSegment(int SegmentNo) {
    CopySegment(int64_t(SegmentNo - 1) * FOffset);
}

void TFFTClass::SetDataSegmentBySampleOffset(int SampleOffset) {
    CopySegment(SampleOffset);
}

void TFFTClass::CalculateWindow() {
    ApplyWindow(DataReal());
}

void TFFTClass::ApplyWindow(PSingleArr AData) const {
    if (FFFTWindow)
        FFFTWindow->CalculateWindow(AData);
}

void TFFTClass::GetMaximaReal(float& Min, float& Max) const {
    if (FDataReal.empty())
        return;
    Min = Max = FDataReal[0];
    for (std::size_t i = 1; i < FDataReal.size(); ++i) {
        const float x = FDataReal[i];
        if (x > Max)
            Max = x;
        else if (x < Min)
            Min = x;
    }
}

template <typename T> void TFFTClass::CalculateFFT(T* FFTResult, int FromSample, int ToSample) {
    if (FFFTSamples == 0 || FDataReal.empty())
        return;
    ComplexFFT(FDataReal.data(), FDataImag.data(), 1, FFFTSamples);
    const int from = std::max(FromSample, 1);
    const int to = std::min(ToSample, FFFTSamples);
    for (int n = from; n <= to; ++n) {
        const double re = FDataReal[std::size_t(n - 1)];
        const double im = FDataImag[std::size_t(n - 1)];
        const T p = T(re * re + im * im);
        T value;
        switch (FScale) {
        case tfft_dB:
            value = T(10 * std::log10(std::max<double>(p, kPowerFloor)));
            break;
        case tfft_sqrt4:
            value = T(std::pow(double(p), 0.25));
            break;
        default:
            value = T(std::sqrt(double(p)));
            break;
        }
        FFTResult[n - FromSample] = value;
    }
}

void TFFTClass::CalculateFFTSingle(PSingleArr FFTResult, int FromSample, int ToSample) {
    CalculateFFT(FFTResult, FromSample, ToSample);
}

void TFFTClass::CalculateFFTDouble(PDoubleArr FFTResult, int FromSample, int ToSample) {
    CalculateFFT(FFTResult, FromSample, ToSample);
}

template <typename T> void TFFTClass::ZeroExtensionCorrection(T* FFTResult, int Count) const {
    if (FSamples == FFFTSamples || FSamples == 0)
        return;
    const float q = float(double(FFFTSamples) / FSamples);
    for (int i = 0; i < Count; ++i) {
        if (FScale == tfft_Lin)
            FFTResult[i] = T(FFTResult[i] * double(q));
        else if (FScale == tfft_dB)
            FFTResult[i] = T(10 * std::log10(q * std::pow(10.0, FFTResult[i] / 10.0)));
    }
}

void TFFTClass::ApplyZeroExtensionCorrection(PSingleArr FFTResult, int Count) const {
    ZeroExtensionCorrection(FFTResult, Count);
}

void TFFTClass::ApplyZeroExtensionCorrection(PDoubleArr FFTResult, int Count) const {
    ZeroExtensionCorrection(FFTResult, Count);
}

} // namespace korvex
