#pragma once

// The editor of a caption-plus-comment block (THugeComment): a one-line
// caption edit and a comment memo, each with optional alignment buttons, a
// visible check box and a button that inserts macro texts of a field
// evaluator. As a panel (TPnCapComment) and as a page (TTabComment) that
// processor dialogs add to their page control.

#include "lib/text/blocks/alignment.h"
#include "lib/text/blocks/huge_comment.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QMenu;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace korvex {

class TFieldEvaluator;

// Qt's alignment flag of a text alignment.
Qt::Alignment QtAlignment(TAlignment Alignment);

// A one-line edit with a text alignment (left by default).
class TEditAlign : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditAlign(QWidget* Parent = nullptr);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    TAlignment FAlignment = taLeftJustify;
};

// Alignment buttons (one always down), a macro button and a "visible" box.
class TToolPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonSize = 23;

    explicit TToolPanel(QWidget* Parent = nullptr);

    // The macro button shows only when both are set; the menu is refilled.
    // Edit is a QLineEdit or a QTextEdit; neither is owned.
    void SetMacroInfo(TFieldEvaluator* FieldEvaluator, QWidget* Edit);
    void DisableTextAlignment();
    // Puts the buttons and the box to the given state without signals.
    void ShowState(TAlignment Alignment, bool Visible);

    QToolButton* BtnLeft() const { return FBtnLeft; }
    QToolButton* BtnCenter() const { return FBtnCenter; }
    QToolButton* BtnRight() const { return FBtnRight; }
    QToolButton* BtnMacro() const { return FBtnMacro; }
    QCheckBox* CbVisible() const { return FCbVisible; }
    QMenu* MacroPopup() const { return FMacroPopup; }

Q_SIGNALS:
    void AlignmentClicked(TAlignment Alignment);
    void VisibleClicked(bool Visible);

private:
    void PopupMacro();

    TFieldEvaluator* FFieldEvaluator = nullptr;
    QWidget* FEdit = nullptr;
    QMenu* FMacroPopup;
    QButtonGroup* FGroup;
    QToolButton* FBtnLeft;
    QToolButton* FBtnCenter;
    QToolButton* FBtnRight;
    QToolButton* FBtnMacro;
    QCheckBox* FCbVisible;
};

// A titled one-line edit with a macro button when an evaluator is set.
class TEditBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TEditBox(QWidget* Parent = nullptr);

    int MaxLength() const;
    void SetMaxLength(int Value);
    TFieldEvaluator* FieldEvaluator() const { return FFieldEvaluator; }
    void SetFieldEvaluator(TFieldEvaluator* Value);

    TEditAlign* Edit() const { return FEdit; }
    QToolButton* BtnMacro() const { return FBtnMacro; }
    QMenu* MacroPopup() const { return FMacroPopup; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ArrangeControls();

    TFieldEvaluator* FFieldEvaluator = nullptr;
    QMenu* FMacroPopup;
    TEditAlign* FEdit;
    QToolButton* FBtnMacro;
};

// A titled memo with a tool panel acting on one part of a block.
class TMemoToolsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TMemoToolsBox(QWidget* Parent = nullptr);

    // The block (not owned) and its part (comment or caption) that the tools
    // change.
    void SetComment(THugeComment* Comment, bool IsComment);

    int MaxLength() const { return FMaxLength; }
    // Longer texts are cut back as they are typed; 0: no limit.
    void SetMaxLength(int Value);
    bool ToolsVisible() const { return FToolsVisible; }
    void SetToolsVisible(bool Value);
    TFieldEvaluator* FieldEvaluator() const { return FFieldEvaluator; }
    void SetFieldEvaluator(TFieldEvaluator* Value);

    TToolPanel* Tools() const { return FTools; }
    QTextEdit* Memo() const { return FMemo; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ArrangeControls();
    void AlignmentClicked(TAlignment Alignment);
    void VisibleClicked(bool Visible);
    void ApplyMemoAlignment(TAlignment Alignment);
    void LimitLength();

    TToolPanel* FTools;
    QTextEdit* FMemo;
    THugeComment* FComment = nullptr;
    bool FIsComment = true;
    bool FToolsVisible = true;
    int FMaxLength = 0;
    TFieldEvaluator* FFieldEvaluator = nullptr;
};

// The caption box ("Title:") above the comment box ("Comment:"), editing a
// working copy of a block.
class TPnCapComment : public QWidget {
    Q_OBJECT
public:
    explicit TPnCapComment(QWidget* Parent = nullptr);

    void SetComment(const THugeComment& Comment);
    // Takes the edited texts; an empty caption or text becomes invisible.
    void GetComment(THugeComment& Comment);
    void DisableControls();

    QString CommentCaption() const;
    void SetCommentCaption(const QString& Value);
    QString TitleCaption() const;
    void SetTitleCaption(const QString& Value);
    QString TitleComment() const;
    void SetTitleComment(const QString& Value);
    int MaxLength() const;
    void SetMaxLength(int Value);
    TFieldEvaluator* FieldEvaluator() const { return FFieldEvaluator; }
    void SetFieldEvaluator(TFieldEvaluator* Value);

    TEditBox* EdCaption() const { return FEdCaption; }
    TMemoToolsBox* MoComment() const { return FMoComment; }

Q_SIGNALS:
    // Focus left the panel.
    void Exit();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ArrangeControls();
    void FocusChanged(QWidget* Old, QWidget* Now);

    std::unique_ptr<THugeComment> FComment;
    TEditBox* FEdCaption;
    TMemoToolsBox* FMoComment;
    TFieldEvaluator* FFieldEvaluator = nullptr;
};

// The "Comment" page of a processor dialog; hidden until it is given a block.
class TTabComment : public QWidget {
    Q_OBJECT
public:
    // Adds itself to PageControl (hidden).
    explicit TTabComment(QTabWidget* PageControl);

    // With a block: shows it and makes the page visible.
    void SetComment(const THugeComment* Comment);
    // Only when the page is visible.
    void GetComment(THugeComment& Comment);
    bool TabVisible() const { return FTabVisible; }

    TPnCapComment* PnCapComment() const { return FPnCapComment; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QTabWidget* FPageControl;
    TPnCapComment* FPnCapComment;
    bool FTabVisible = false;
};

} // namespace korvex
