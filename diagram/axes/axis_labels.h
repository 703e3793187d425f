#pragma once

// The labels of one axis: value, display points, formatted text and its
// measured size. The list holds the shared number format (decimals and
// divided-out power of ten), raises the precision when two labels would read
// the same and refuses a label that overlaps the one before it.

#include "diagram/axes/diagram_types.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TCanvas;

enum TLabelFormat { lfFloat, lfInteger, lfExp10, lfTimeHHMMSS, lfTimeHHMM, lfTimeMMSS };

enum TAxTickOrientation {
    axtVerTickBottomText,
    axtVerTickTopText,
    axtHorTickLeftText,
    axtHorTickRightText
};

// Measures a label when the list has no canvas.
using TGetTextExtent = std::function<void(const QString& Value, QSize& Extent)>;

bool IsTimeFormat(TLabelFormat Format);

class TAxisLabels;

class TAxisLabel {
public:
    TAxisLabel(TAxisLabels& Parent, float AValue, QPoint ADispLo, QPoint ADispHi,
               TLabelFormat AFormat, bool AShowDots);

    float Value() const { return FValue; }
    TLabelFormat Format() const { return FFormat; }
    QPoint DispLo() const { return FDispLo; }
    QPoint DispHi() const { return FDispHi; }
    int Width() const { return FExtent.width(); }
    int Height() const { return FExtent.height(); }
    bool ShowDots() const { return FShowDots; }
    const QString& Text() const { return FText; }

    // Formats the text by the list's state and measures it.
    void UpdateText();

private:
    TAxisLabels* FParent;
    float FValue;
    QPoint FDispLo;
    QPoint FDispHi;
    bool FShowDots;
    TLabelFormat FFormat;
    QString FText;
    QSize FExtent;
};

class TAxisLabels {
public:
    TAxisLabels();
    ~TAxisLabels();
    TAxisLabels(const TAxisLabels&) = delete;
    TAxisLabels& operator=(const TAxisLabels&) = delete;

    // Empties the list and sets the number format for labels InitStepSize apart.
    void Reset(TCanvas* ACanvas, float InitStepSize, TScale InitScale);
    // Appends a label; false, and the label is dropped, when it overlaps the
    // label before it.
    bool AddLabel(float AValue, QPoint DispLo, QPoint DispHi, TLabelFormat AFormat,
                  bool AEnableDotLine);

    int Count() const { return static_cast<int>(FItems.size()); }
    // 1-based.
    const TAxisLabel& Labels(int Index) const { return *FItems.at(Index - 1); }

    int Exponent() const { return FExponent; }
    int NachKomma() const { return FNachKomma; }
    float StepSize() const { return FStepSize; }
    TScale Scale() const { return FScale; }
    TCanvas* Canvas() const { return FCanvas; }

    TAxTickOrientation TickOrLo = axtVerTickBottomText;
    TAxTickOrientation TickOrHi = axtVerTickTopText;
    TGetTextExtent OnGetTextExtent;

private:
    bool FForceE = false;
    int FExponent = 0;
    int FNachKomma = 0;
    float FStepSize = 1;
    TCanvas* FCanvas = nullptr;
    TScale FScale = scLin;
    std::vector<std::unique_ptr<TAxisLabel>> FItems;
};

// Whether the boxes of two labels intersect (touching counts). Each box is
// centred on the label's DispLo point and a third wider than the text.
bool LabelsOverlap(const TAxisLabel& A, const TAxisLabel& B);

} // namespace korvex
