#pragma once

// A scaler maps one axis between user units and display pixels, linearly or
// logarithmically, and places the labels and ticks of that axis. The axis
// supplies the display points of a label value through OnScalePosition.

#include "diagram/axes/axis_labels.h"
#include "diagram/axes/diagram_types.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex {

class TCanvas;

// Linear display positions are limited to +-DisplayLimit: 2^24 is exact in
// single precision and far inside the integer range of the drawing calls.
constexpr float DisplayLimit = 16777216.0f;

class TScaler;
using TScalePositionEvent =
    std::function<void(TScaler& Sender, TAxis Axis, float AUser, QPoint& DispLo, QPoint& DispHi)>;

class TScaler {
public:
    explicit TScaler(TAxis AAxis);
    virtual ~TScaler();
    TScaler(const TScaler&) = delete;
    TScaler& operator=(const TScaler&) = delete;

    static std::unique_ptr<TScaler> CreateScaler(TScale AScale, TAxis AAxis);

    void SetScaling(float AUserLo, float AUserHi, int ADispLo, int ADispHi, bool AInvert);
    // DispLo becomes the smaller display value (the larger with AInvert), UserLo
    // the smaller user value.
    void SetScalingFloat(float AUserLo, float AUserHi, float ADispLo, float ADispHi, bool AInvert);

    virtual void CalcFactors() = 0;
    virtual void PrepareTicksAndLabels(TCanvas* Canvas, std::uint16_t ANoOfLabels) = 0;
    virtual float DispToUser(float Disp) const = 0;
    virtual float UserToDisp(float User) const = 0;
    virtual int UserToDispRound(float User) const = 0;
    // The axes ask for i = 0, 1, 2, ... until false, which comes for every
    // range. CanSkip: a label stands there and draws its own tick.
    virtual bool GetTickPos(int Index, float& UserPos, bool& CanSkip) const = 0;

    TAxis Axis() const { return FAxis; }
    TScale Scale() const { return FScale; }
    float DispLo() const { return FDispLo; }
    float DispHi() const { return FDispHi; }
    float UserLo() const { return FUserLo; }
    float UserHi() const { return FUserHi; }
    float UOrgLo() const { return FUOrgLo; }
    float UOrgHi() const { return FUOrgHi; }
    float DispFactor() const { return FDispFactor; }
    float UserFactor() const { return FUserFactor; }
    const TAxisLabels& AxisLabels() const { return FLabels; }
    TAxisLabels& AxisLabels() { return FLabels; }

    TLabelFormat LabelFormat = lfFloat;
    TScalePositionEvent OnScalePosition;
    TAxisOption HiAxOptions = axoAxis | axoTicks;
    TAxisOption LoAxOptions = axoAxis | axoTicks | axoLabels | axoDotLines;

protected:
    // The display value limited to the interval between DispLo and DispHi, to
    // the nearest integer (ties to even); DispLo for a value that is not finite.
    int RoundIntoDisplay(double Disp) const;

    float FDispFactor = 0;
    float FUserFactor = 0;
    float FDispHi = 0;
    float FDispLo = 0;
    float FUserHi = 0;
    float FUserLo = 0;
    float FUOrgHi = 0;
    float FUOrgLo = 0;
    TScale FScale = scLin;
    TAxis FAxis;
    TAxisLabels FLabels;
};

class TLinScaler : public TScaler {
public:
    explicit TLinScaler(TAxis AAxis);

    void CalcFactors() override;
    void PrepareTicksAndLabels(TCanvas* Canvas, std::uint16_t ANoOfLabels) override;
    float DispToUser(float Disp) const override;
    float UserToDisp(float User) const override;
    int UserToDispRound(float User) const override;
    bool GetTickPos(int Index, float& UserPos, bool& CanSkip) const override;

    float LoTick() const { return FLoTick; }
    float HiTick() const { return FHiTick; }
    float TickStepSize() const { return FTickStepSize; }
    std::uint16_t NoOfLabels() const { return FNoOfLabels; }
    float LoLabel() const { return FLoLabel; }
    float HiLabel() const { return FHiLabel; }
    float LabelStepSize() const { return FLabelStepSize; }
    int TicksPerLabel() const { return FTicksPerLabel; }
    int TickOffset() const { return FTickOffset; }

private:
    void CalcTicks();

    float FLoTick = 0;
    float FHiTick = 0;
    float FTickStepSize = 0;
    std::uint16_t FNoOfLabels = 0;
    float FLoLabel = 0;
    float FHiLabel = 0;
    float FLabelStepSize = 0;
    int FTicksPerLabel = 0;
    int FTickOffset = 0;
};

class TLogScaler : public TScaler {
public:
    explicit TLogScaler(TAxis AAxis);

    void CalcFactors() override;
    void PrepareTicksAndLabels(TCanvas* Canvas, std::uint16_t ANoOfLabels) override;
    float DispToUser(float Disp) const override;
    float UserToDisp(float User) const override;
    int UserToDispRound(float User) const override;
    bool GetTickPos(int Index, float& UserPos, bool& CanSkip) const override;

    // The smallest value mapped; smaller ones (and 0) map like it.
    float LogUnderRun = 1e-20f;
    // The power of ten at or below UserLo where the labels start.
    float FStartValue = 1;
};

// Widens Lo..Hi by Border times its width (in decades on a log scale); the ends
// stay finite.
void ExtendUserRange(float& Lo, float& Hi, bool Log, float Border);
// Makes Lo..Hi usable: finite (an end that is not a number takes the other),
// ordered, not empty, at least MinWidth relative to its centre, and positive on
// a log scale.
void ValidateUserRange(float& Lo, float& Hi, TScale Scale, float MinWidth);

} // namespace korvex
