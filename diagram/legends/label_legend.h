#pragma once

// A text label of a diagram container (header, axis titles, comment): one
// text of possibly several lines, horizontal or turned by 90 or 270 degrees,
// with margins in characters and lines, add-on texts at both ends of its
// first line and macro fields filled at drawing time.

#include "diagram/controls/basic_control.h"

#include <array>

namespace korvex {

class TFieldEvaluator;

enum class TTextOrientation { toRot_0, toRot_90, toRot_180, toRot_270 };

// The DrawText flag of an alignment.
unsigned AlignmentFlag(Qt::Alignment AAlignment);

class TLabelLegend : public TBasicControl {
public:
    explicit TLabelLegend(QWidget* AOwner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QString Text() const { return FCaption; }
    void SetText(const QString& Value) { SetCaption(Value); }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    TTextOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTextOrientation Value);
    QString AddOnTextLeft() const { return FAddOnTextLeft; }
    void SetAddOnTextLeft(const QString& Value);
    QString AddOnTextRight() const { return FAddOnTextRight; }
    void SetAddOnTextRight(const QString& Value);
    // Margins: left and right in average character widths, top and bottom in lines.
    float FrameLeftChars() const { return FFrameChars[0]; }
    float FrameRightChars() const { return FFrameChars[1]; }
    float FrameTopLines() const { return FFrameChars[2]; }
    float FrameBotLines() const { return FFrameChars[3]; }
    void SetFrameLeftChars(float Value) { SetFrame(0, Value); }
    void SetFrameRightChars(float Value) { SetFrame(1, Value); }
    void SetFrameTopLines(float Value) { SetFrame(2, Value); }
    void SetFrameBotLines(float Value) { SetFrame(3, Value); }
    TFieldEvaluator* FieldEvaluator() const { return FEvaluator; }
    void SetFieldEvaluator(TFieldEvaluator* Value) { FEvaluator = Value; }

    void Assign(const TLabelLegend& Source);
    bool GetAlignExtents(QSize& ASize) override;
    // The natural size on a print target.
    bool GetPrintAlignExtents(TTargetInfo* PrintTargetInfo, QSize& ASize);

protected:
    void DoPaint() override;
    // Measures (DT_CALCRECT) or draws the text in R; R describes the whole
    // control afterwards. False when nothing fits inside the margins.
    bool DrawCaption(QRect& R, unsigned Flags);

private:
    void Changed();
    void SetFrame(int Index, float Value);

    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    std::array<float, 4> FFrameChars{1.0f, 1.0f, 0.0f, 0.0f};
    TTextOrientation FOrientation = TTextOrientation::toRot_0;
    TFieldEvaluator* FEvaluator = nullptr;
    QString FAddOnTextLeft;
    QString FAddOnTextRight;
};

} // namespace korvex
