#pragma once

// A push button whose glyph comes from the program's bitmap resources; each
// glyph bitmap holds the normal and the disabled glyph side by side.

#include <QPushButton>
#include <QString>

namespace korvex {

enum TBitBtnStyle {
    bbsCustom,
    bbsHelp,
    bbsInfo,
    bbsPlus,
    bbsMinus,
    bbsPrint,
    bbsReport,
    bbsCopy,
    bbsPaste,
    bbsSave,
    bbsOpen,
    bbsNotePad,
    bbsDelete
};

// The glyph resource of a style ("" for bbsCustom and values outside the enumeration).
QString BitBtnStyleResource(int Style);

class TBitBtnResource : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtnResource(QWidget* AOwner = nullptr);

    TBitBtnStyle BitBtnStyle() const { return FBitBtnStyle; }
    // Loads the style's glyph when the style changes (bbsCustom: no glyph).
    void SetBitBtnStyle(TBitBtnStyle Style);
    const QString& ResourceName() const { return FResourceName; }
    // Loads that bitmap resource as glyph; an empty name removes the glyph.
    void SetResourceName(const QString& Name);
    // Width of one glyph (0 without a glyph).
    int GlyphWidth() const;

    // The button's own click behaviour; by default it raises OnClick.
    virtual void Click();

Q_SIGNALS:
    void OnClick();

private:
    void LoadGlyph(const QString& Name);

    TBitBtnStyle FBitBtnStyle = bbsCustom;
    QString FResourceName;
};

} // namespace korvex
