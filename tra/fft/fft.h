#pragma once

// Short-time spectra of a waveform: the in-place complex transform ComplexFFT
// with its own ordering and scale, the window tables and TFFTClass, which owns
// the time signal, the two transform buffers and the window and turns one
// half-overlapping segment into spectral lines.
//
// Arrays are addressed from 1 in the comments (element 1 is the first in
// memory).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

using PSingleArr = float*;
using PDoubleArr = double*;
using PSmallintArr = int16_t*;

enum TFFTWindowType { wtRect, wtHamming, wtHanning, wtTrapeze, wtBartlett, wtWelch };
// Stored as the byte of the classifier file; a value beyond nbAverage normalises by
// energy and is shown as unsupported.
enum TNormalizeBy : uint8_t { nbEnergy, nbRMS, nbAverage };
enum TFFTScale { tfft_Lin, tfft_dB, tfft_sqrt4 };

// "Rectangle", "Hamming", ... in the order of TFFTWindowType.
extern const std::array<const char*, 6> FFTWindowNames;

// Transforms N complex values (N a power of two) in place. Direction 1: kernel
// e^(+2πi·kn/N), every value times 2.048 / N. Direction 0: kernel e^(−2πi·kn/N),
// the transform divided by 2.048. Any other Direction: kernel e^(−2πi·kn/N),
// divided by N and times 2.048 / N. The output has the zero-frequency line at
// element N/2 + 1 (lines −N/2..−1 before it); because the input is shifted by
// N/2 first, line k carries the factor (−1)^k. N = 1 leaves the value as it is.
void ComplexFFT(PSingleArr Re, PSingleArr Im, int Direction, int N);

// The code of the butterflies: AVX-512, AVX2, SSE2 (every x86-64 processor) or
// portable C++. All give the same results bit for bit; ComplexFFT takes the
// widest the processor has, and the tests run each one the machine has.
enum class TFFTCode { Portable, Sse2, Avx2, Avx512 };
TFFTCode BestFFTCode();
bool FFTCodeAvailable(TFFTCode Code);
// ComplexFFT through the given code (the best one when it is not available).
void ComplexFFTUsing(TFFTCode Code, PSingleArr Re, PSingleArr Im, int Direction, int N);
// X[i] = float(X[i] / Divisor), the division in double, through the given code
// (the best one when it is not available): every code gives the plain
// division's values bit for bit. NormalizeTimeSignal scales by it.
void DivideAllUsing(TFFTCode Code, float* X, std::size_t Count, double Divisor);

// A line's power re² + im² in dB as the dB scale gives it: 10 lg p, at least
// −200 dB.
double PowerInDb(double APower);

// The smallest power of two not below Count; 1 below 2.
int NextPowerOfTwo(int Count);

class TFFTWindow {
public:
    TFFTWindow() = default;

    // A table of ASamples weights of the given shape; False (and no table) when
    // it cannot be allocated.
    bool BuildWindow(TFFTWindowType AWindowType, int ASamples);
    // AData[1..W] times the weights; nothing for wtRect.
    void CalculateWindow(PSingleArr AData) const;

    TFFTWindowType WindowType() const { return FWindowType; }
    int Samples() const { return FSamples; }
    const float* Data() const { return FData.empty() ? nullptr : FData.data(); }
    int DataSize() const { return FDataSize; }

private:
    TFFTWindowType FWindowType = wtRect;
    int FSamples = 0;
    std::vector<float> FData;
    int FDataSize = 0;
};

class TFFTClass {
public:
    TFFTClass() = default;

    // Buffers for signals of Samples samples, windows of WindowSamples samples
    // and a transform of NextPowerOfTwo(max(AFFTSamples, WindowSamples)).
    void Setup(int Samples, int AFFTSamples, TFFTWindowType WindowType, int WindowSamples,
               TFFTScale FFTScale);

    // SourceData[i] = (TimeData[i] + AOffset) × AFactor.
    void SetDataSmallIntFactorOffset(const int16_t* TimeData, float AFactor, float AOffset);
    void SetDataLongIntFactorOffset(const int32_t* TimeData, float AFactor, float AOffset);
    void SetDataSingle(const float* TimeData);
    // Scales the source by its energy, RMS or absolute sum and returns the level
    // in dB; 0 (values unchanged) for a signal without energy.
    double NormalizeTimeSignal(TNormalizeBy ANormalizeBy);

    // Zeroes both buffers and copies W source values from (SegmentNo − 1) × W/2 + 1
    // into DataReal[1..W]; source values past the end of the signal count as 0.
    void SetDataSegment(int SegmentNo);
    void SetDataSegmentBySampleOffset(int SampleOffset);
    void CalculateWindow();
    void ApplyWindow(PSingleArr AData) const;
    void GetMaximaReal(float& Min, float& Max) const;

    // Transforms the buffers and writes lines FromSample..ToSample (within 1..N)
    // in the unit of the scale to FFTResult[1..]; nothing when ToSample < FromSample.
    void CalculateFFTSingle(PSingleArr FFTResult, int FromSample, int ToSample);
    void CalculateFFTDouble(PDoubleArr FFTResult, int FromSample, int ToSample);
    // As CalculateFFTDouble, but every line as its power re² + im² whatever the
    // scale: a caller that reads only some lines takes PowerInDb of those alone.
    void CalculateFFTPower(PDoubleArr FFTResult, int FromSample, int ToSample);
    // Corrects Count lines for the zero extension of the signal to N values.
    void ApplyZeroExtensionCorrection(PSingleArr FFTResult, int Count) const;
    void ApplyZeroExtensionCorrection(PDoubleArr FFTResult, int Count) const;

    PSingleArr DataReal() { return FDataReal.empty() ? nullptr : FDataReal.data(); }
    PSingleArr DataImag() { return FDataImag.empty() ? nullptr : FDataImag.data(); }
    PSingleArr SourceData() { return FData.empty() ? nullptr : FData.data(); }
    int FFTSamples() const { return FFFTSamples; }
    int Samples() const { return FSamples; }
    const TFFTWindow* Window() const { return FFFTWindow.get(); }

private:
    void CopySegment(int64_t First);
    template <typename T>
    void CalculateFFT(T* FFTResult, int FromSample, int ToSample, bool APower);
    template <typename T> void ZeroExtensionCorrection(T* FFTResult, int Count) const;

    int FSamples = 0;
    int FFFTSamples = 0;
    TFFTScale FScale = tfft_Lin;
    std::vector<float> FData;
    std::vector<float> FDataReal;
    std::vector<float> FDataImag;
    int FOffset = 0;
    std::unique_ptr<TFFTWindow> FFFTWindow;
    int FDataSize = 0;
    int FFFTSize = 0;
};

} // namespace korvex
