#pragma once

// Text drawing and font helpers of the custom-drawn controls and diagrams:
// line wrapping, captions with add-on texts, rotated text, powers of ten,
// resource bitmaps with masks, the dialog, drawing and fixed-pitch fonts and
// fitting paths and texts into a width.

// Formats of DrawTextWithAddOns: the DT_ flags of the canvas.
#include "platform/canvas/draw_text_flags.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

class QBitmap;
class QLabel;
class QPainter;
class QWidget;

namespace korvex {

// Measures text for layout; the font helpers take one so that layouts can be
// tested with fixed widths.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    virtual int TextWidth(const QString& Text) const = 0;
    virtual int LineHeight() const = 0;
};

// Measures with a font's metrics.
class TFontMeasure : public ITextMeasure {
public:
    explicit TFontMeasure(const QFont& Font);
    int TextWidth(const QString& Text) const override;
    int LineHeight() const override;

private:
    QFont FFont;
};

// Every character CharWidth pixels wide (for tests).
class TFixedMeasure : public ITextMeasure {
public:
    TFixedMeasure(int CharWidth, int LineHeight) : FCharWidth(CharWidth), FLineHeight(LineHeight) {}
    int TextWidth(const QString& Text) const override { return int(Text.size()) * FCharWidth; }
    int LineHeight() const override { return FLineHeight; }

private:
    int FCharWidth;
    int FLineHeight;
};

// Breaks every line wider than Width at the last white space after which the
// part before it fits (the white space is dropped, the rest becomes the next
// line and is wrapped in turn); without such white space the line is cut
// character by character from its end; a line of one character stays as it
// is, also when it is wider. The first line has Width - FirstIndent.
void WrapTextLines(const ITextMeasure& Measure, QStringList& Lines, int Width, int FirstIndent);

// One text placed by DrawTextWithAddOnsLayout: its top-left corner and the
// rectangle it is clipped to.
struct TPlacedText {
    QString Text;
    int X = 0;
    int Y = 0;
    QRect Clip;
};

// The layout of a multi-line caption whose first line carries a left and/or
// right add-on text (a diagram caption with unit and number). With DT_CALCRECT
// Rect's bottom becomes top + lines * line height and nothing is placed.
QList<TPlacedText> DrawTextWithAddOnsLayout(const ITextMeasure& Measure, const QString& Text,
                                            unsigned Format, QRect& Rect, const QString& RightText,
                                            const QString& LeftText);
// Draws that layout with the painter's font (plain text drawing without add-ons).
void DrawTextWithAddOns(QPainter& DC, const QString& Text, unsigned Format, QRect& Rect,
                        const QString& RightText, const QString& LeftText);

// A font with the orientation of its text in tenths of a degree (counter-clockwise).
struct TAngledFont {
    QFont Font;
    int Orientation = 0;
};
// Orientation := round(Angle * 10).
void SetFontAngle(TAngledFont& Font, double Angle);
// Draws Text with its top-left corner at X, Y, turned by Angle degrees
// counter-clockwise about that point.
void TextOutRotated(QPainter& Canvas, int X, int Y, const QString& Text, double Angle);
// "10" at X, Y and Text from its third character on as the raised exponent.
void DrawPowerOfTen(QPainter& Canvas, int X, int Y, const QString& Text);

// Loads the bitmap resource Name (":/korvex/<Name>"): its left half becomes
// Image, its right half the monochrome Mask. False when there is no such resource.
bool LoadResourceBitmapMask(const QString& Name, QPixmap& Image, QBitmap& Mask);
// Adds the masked image of the resource; its index, or -1 on any failure.
int AddResourceBitmapToImageList(QList<QPixmap>& ImageList, const QString& Name);
// The glyph bitmap of a resource (QPixmap() when there is none).
QPixmap ResourceBitmap(const QString& Name);

enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};
int64_t ImageByteSize(int Width, int Height, TPixelFormat PixelFormat);

// Arial, Tahoma, "MS Sans Serif" and the other Windows names of the programs
// resolve to the metric-compatible Liberation families; called at start-up.
void InstallFontSubstitutes();
// The name is an installed family, or a Windows name that resolves to one.
bool FontInstalled(const QString& Name);
QString DialogFontName();
// The family of the font the painter really uses (at most 255 characters).
QString DCFontName(QPainter& DC);
// Sets the painter's font to Name and tells whether that face (or the family
// it resolves to) was really selected.
bool FontAvailable(QPainter& Canvas, const QString& Name);
QString DrawingFontName(bool PreferTahoma);
QString FixedPitchFontName(bool New);

// Shortens a path (ShortenPath) until its width fits; a text without a
// folder separator is returned as it is.
QString FitPathToWidth(const ITextMeasure& Measure, const QString& Path, int Width);
// The text, or its longest prefix followed by "..." that fits (the whole text
// when even one character and "..." do not fit).
QString FitTextToWidth(const ITextMeasure& Measure, const QString& Text, int Width);
// Shows FitTextToWidth of the label's font in the label.
void FitTextToLabel(QLabel* Label, const QString& Text, int Width);

inline int RectHeight(const QRect& R) {
    return R.height();
}
inline int RectWidth(const QRect& R) {
    return R.width();
}
QRect SetRectBounds(int Left, int Top, int Height, int Width);

// The diagram is showing and its window is visible.
bool IsDiagramVisible(const QWidget* Diagram);
// Optionally lays the arranger out first, then stops its repainting.
void BeginArrangerUpdate(QWidget* Arranger, bool UpdateFirst);
// Resumes repainting and repaints the arranger with all its children.
void EndArrangerUpdate(QWidget* Arranger);

} // namespace korvex
