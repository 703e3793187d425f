#pragma once

// A group of radio buttons built at run time below a word-wrapped prompt. The
// group does not own its controls: the parent window frees them.

#include <QPoint>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QRadioButton;
class QWidget;

namespace korvex {

class ITextMeasure;

// The width that the style gives a radio button besides its text: the mark,
// the space after it and the margins of the text.
int RadioMarkWidth(const QRadioButton& Button);

class TRadioButtons {
public:
    // NumRadios 0 raises std::invalid_argument.
    TRadioButtons(QWidget* AParent, int ALeft, int ATop, int NumRadios);

    // Sets the prompt and the button captions (one text per button) and lays
    // the group out: each button is as wide as the widest text plus 24 pixels,
    // or plus RadioMarkWidth where the style needs more, and the buttons fill
    // the first column from top to bottom, then the next. MinWidth and
    // MaxWidth 0 mean no limit. Returns the right and bottom edges of the group
    // in the parent's coordinates.
    QPoint SetTexts(const ITextMeasure& ACanvas, const QString& APrompt, const QStringList& Texts,
                    int MinWidth, int MaxWidth);

    // The first checked button, 0 when none is.
    int CheckedIndex() const;
    // The index is cut to its low 16 bits and limited to the last button.
    void SetCheckedIndex(int Index);

    int Columns() const { return FColumns; }
    void SetColumns(int Columns) { FColumns = Columns; }

    // Sets the click handler of every button.
    void SetOnClick(const std::function<void()>& OnClick);

    QLabel* Prompt() const { return FLbPrompt; }
    const std::vector<QRadioButton*>& Buttons() const { return FRadioButtons; }

private:
    QWidget* FParent;
    QLabel* FLbPrompt;
    std::vector<QRadioButton*> FRadioButtons;
    int FLeft;
    int FTop;
    int FColumns = 1;
};

} // namespace korvex
