#pragma once

// A group box with a caption, a label (typically a file name, shortened to
// fit) and a button at its right edge (typically "Browse...").

#include "lib/ui/parts/widgets/bit_btn_resource.h"

#include <QColor>
#include <QGroupBox>
#include <QString>

class QLabel;

namespace korvex {

// The button's width for the width of its caption plus glyph: 90 up to 85
// pixels, 120 up to 115, else 150.
int GroupButtonWidth(int CaptionWidth);

class TGroupButton : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupButton(QWidget* AOwner = nullptr);

    const QString& LbCaption() const { return FLabelCaption; }
    void SetLbCaption(const QString& Caption);
    QString BtnCaption() const;
    void SetBtnCaption(const QString& Caption);
    bool BtnVisible() const;
    void SetBtnVisible(bool Visible);
    TBitBtnStyle BitBtnStyle() const;
    void SetBitBtnStyle(TBitBtnStyle Style);
    bool CanCut() const { return FCanCut; }
    void SetCanCut(bool CanCut);
    // The button's and the group's.
    void SetEnabled(bool Enabled);
    QColor TextColor() const;
    virtual void SetTextColor(const QColor& Color);
    // Height 42, the button at the right edge, the label before it.
    virtual void SetSize();

    TBitBtnResource* Button() const { return FButton; }
    QLabel* Label() const { return FLabel; }
    int LabelMaxWidth() const { return FLabelMaxWidth; }

Q_SIGNALS:
    // The button's click.
    void OnBtnClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ApplyCaption();

    TBitBtnResource* FButton;
    QLabel* FLabel;
    QColor FTextColor;
    int FLabelMaxWidth = 0;
    QString FLabelCaption;
    bool FCanCut = true;
};

} // namespace korvex
