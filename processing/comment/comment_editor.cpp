#include "processing/comment/comment_editor.h"

#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "processing/comment/macro_menu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace korvex {

namespace {

constexpr int kMargin = 8;
constexpr int kTop = 20;

// A flat 23 x 23 speed button; without its glyph in the resources it shows
// Fallback, so that it stays usable.
QToolButton* SpeedButton(QWidget* Parent, const char* Glyph, const char* Fallback,
                         const QString& Hint) {
    auto* button = new QToolButton(Parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(Hint);
    const QPixmap glyph = ResourceBitmap(QString::fromLatin1(Glyph));
    if (glyph.isNull())
        button->setText(QString::fromLatin1(Fallback));
    else
        button->setIcon(QIcon(glyph));
    button->resize(TToolPanel::ButtonSize, TToolPanel::ButtonSize);
    return button;
}

const QString& MacroHint() {
    static const QString hint = QStringLiteral("Insert Macro text");
    return hint;
}

// Replaces the selection of a line edit or a memo by Text.
void InsertInto(QWidget* Edit, const QString& Text) {
    if (auto* line = qobject_cast<QLineEdit*>(Edit))
        line->insert(Text);
    else if (auto* memo = qobject_cast<QTextEdit*>(Edit))
        memo->insertPlainText(Text);
}

} // namespace

Qt::Alignment QtAlignment(TAlignment Alignment) {
    switch (Alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// --- TEditAlign -------------------------------------------------------------

TEditAlign::TEditAlign(QWidget* Parent) : QLineEdit(Parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEditAlign::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    setAlignment(QtAlignment(Value) | Qt::AlignVCenter);
}

// --- TToolPanel -------------------------------------------------------------

TToolPanel::TToolPanel(QWidget* Parent)
    : QWidget(Parent), FMacroPopup(new QMenu(this)), FGroup(new QButtonGroup(this)),
      FBtnLeft(SpeedButton(this, "bmpAlignLeft", "L", QStringLiteral("Left text alignment"))),
      FBtnCenter(SpeedButton(this, "bmpAlignCenter", "C", QStringLiteral("Center text alignment"))),
      FBtnRight(SpeedButton(this, "bmpAlignRight", "R", QStringLiteral("Right text alignment"))),
      FBtnMacro(SpeedButton(this, "bmpMacro", "=[]", MacroHint())),
      FCbVisible(new QCheckBox(QStringLiteral("visible"), this)) {
    const struct {
        QToolButton* Button;
        TAlignment Alignment;
    } rows[] = {{FBtnLeft, taLeftJustify}, {FBtnCenter, taCenter}, {FBtnRight, taRightJustify}};
    int left = 1;
    for (const auto& row : rows) {
        row.Button->setCheckable(true);
        row.Button->move(left, 0);
        left += ButtonSize;
        FGroup->addButton(row.Button, int(row.Alignment));
    }
    FGroup->setExclusive(true);
    FBtnLeft->setChecked(true);
    FBtnMacro->move(left + 4, 0);
    FBtnMacro->hide();
    FCbVisible->move(110, 4);
    FCbVisible->adjustSize();
    setFixedHeight(ButtonSize + 2);
    connect(FGroup, &QButtonGroup::idClicked, this,
            [this](int Id) { Q_EMIT AlignmentClicked(TAlignment(Id)); });
    connect(FCbVisible, &QCheckBox::clicked, this, &TToolPanel::VisibleClicked);
    connect(FBtnMacro, &QToolButton::clicked, this, &TToolPanel::PopupMacro);
}

void TToolPanel::SetMacroInfo(TFieldEvaluator* FieldEvaluator, QWidget* Edit) {
    FFieldEvaluator = FieldEvaluator;
    FEdit = Edit;
    FBtnMacro->setVisible(FFieldEvaluator != nullptr && FEdit != nullptr);
    FillMacroMenu(*FMacroPopup, FFieldEvaluator,
                  [this](const QString& Macro) { InsertInto(FEdit, Macro); });
}

void TToolPanel::DisableTextAlignment() {
    FBtnLeft->setEnabled(false);
    FBtnCenter->setEnabled(false);
    FBtnRight->setEnabled(false);
}

void TToolPanel::ShowState(TAlignment Alignment, bool Visible) {
    if (QAbstractButton* button = FGroup->button(int(Alignment)))
        button->setChecked(true);
    FCbVisible->setChecked(Visible);
}

void TToolPanel::PopupMacro() {
    FMacroPopup->popup(mapToGlobal(QPoint(0, FBtnMacro->geometry().bottom())));
}

// --- TEditBox ---------------------------------------------------------------

TEditBox::TEditBox(QWidget* Parent)
    : QGroupBox(Parent), FMacroPopup(new QMenu(this)), FEdit(new TEditAlign(this)),
      FBtnMacro(SpeedButton(this, "bmpMacro", "=[]", MacroHint())) {
    setFocusPolicy(Qt::NoFocus);
    FEdit->setMaxLength(255);
    FBtnMacro->hide();
    connect(FBtnMacro, &QToolButton::clicked, this,
            [this] { FMacroPopup->popup(mapToGlobal(FBtnMacro->geometry().topLeft())); });
    ArrangeControls();
}

int TEditBox::MaxLength() const {
    return FEdit->maxLength();
}
void TEditBox::SetMaxLength(int Value) {
    FEdit->setMaxLength(Value);
}

void TEditBox::SetFieldEvaluator(TFieldEvaluator* Value) {
    FFieldEvaluator = Value;
    FillMacroMenu(*FMacroPopup, FFieldEvaluator,
                  [this](const QString& Macro) { FEdit->insert(Macro); });
    FBtnMacro->setVisible(FFieldEvaluator != nullptr);
    ArrangeControls();
}

void TEditBox::resizeEvent(QResizeEvent* Event) {
    QGroupBox::resizeEvent(Event);
    ArrangeControls();
}

void TEditBox::ArrangeControls() {
    int width = this->width() - 2 * kMargin;
    // isHidden: the state this box gave the button, also before it is shown.
    if (!FBtnMacro->isHidden())
        width -= TToolPanel::ButtonSize + kMargin;
    FEdit->setGeometry(kMargin, kTop, qMax(width, 0), FEdit->sizeHint().height());
    FBtnMacro->setGeometry(FEdit->geometry().right() + 1 + kMargin, FEdit->y(),
                           TToolPanel::ButtonSize, FEdit->height());
    setMinimumHeight(FEdit->geometry().bottom() + 1 + kMargin);
    setMaximumHeight(minimumHeight());
}

// --- TMemoToolsBox ----------------------------------------------------------

TMemoToolsBox::TMemoToolsBox(QWidget* Parent)
    : QGroupBox(Parent), FTools(new TToolPanel(this)), FMemo(new QTextEdit(this)) {
    FMemo->setAcceptRichText(false);
    connect(FTools, &TToolPanel::AlignmentClicked, this, &TMemoToolsBox::AlignmentClicked);
    connect(FTools, &TToolPanel::VisibleClicked, this, &TMemoToolsBox::VisibleClicked);
    connect(FMemo, &QTextEdit::textChanged, this, &TMemoToolsBox::LimitLength);
    ArrangeControls();
}

void TMemoToolsBox::SetComment(THugeComment* Comment, bool IsComment) {
    FComment = Comment;
    FIsComment = IsComment;
    if (FComment == nullptr)
        return;
    const TAlignment alignment = FIsComment ? FComment->CommentAlign() : FComment->CaptionAlign();
    FTools->ShowState(alignment,
                      FIsComment ? FComment->CommentVisible() : FComment->CaptionVisible());
    ApplyMemoAlignment(alignment);
}

void TMemoToolsBox::SetMaxLength(int Value) {
    FMaxLength = qMax(Value, 0);
    LimitLength();
}

void TMemoToolsBox::SetToolsVisible(bool Value) {
    FToolsVisible = Value;
    FTools->setVisible(Value);
    ArrangeControls();
}

void TMemoToolsBox::SetFieldEvaluator(TFieldEvaluator* Value) {
    FFieldEvaluator = Value;
    FTools->SetMacroInfo(FFieldEvaluator, FMemo);
}

void TMemoToolsBox::resizeEvent(QResizeEvent* Event) {
    QGroupBox::resizeEvent(Event);
    ArrangeControls();
}

void TMemoToolsBox::ArrangeControls() {
    const int width = qMax(this->width() - 2 * kMargin, 0);
    int top = kTop;
    if (FToolsVisible) {
        FTools->setGeometry(kMargin, kTop, width, FTools->height());
        top = FTools->geometry().bottom() + 1;
    }
    FMemo->setGeometry(kMargin, top, width, qMax(height() - kMargin - top, 0));
}

void TMemoToolsBox::AlignmentClicked(TAlignment Alignment) {
    if (FComment != nullptr) {
        if (FIsComment)
            FComment->SetCommentAlign(Alignment);
        else
            FComment->SetCaptionAlign(Alignment);
    }
    ApplyMemoAlignment(Alignment);
}

void TMemoToolsBox::VisibleClicked(bool Visible) {
    if (FComment == nullptr)
        return;
    if (FIsComment)
        FComment->SetCommentVisible(Visible);
    else
        FComment->SetCaptionVisible(Visible);
}

void TMemoToolsBox::ApplyMemoAlignment(TAlignment Alignment) {
    QTextOption option = FMemo->document()->defaultTextOption();
    option.setAlignment(QtAlignment(Alignment));
    FMemo->document()->setDefaultTextOption(option);
}

void TMemoToolsBox::LimitLength() {
    if (FMaxLength <= 0)
        return;
    const QString text = FMemo->toPlainText();
    if (text.size() > FMaxLength)
        FMemo->setPlainText(text.left(FMaxLength));
}

// --- TPnCapComment ----------------------------------------------------------

TPnCapComment::TPnCapComment(QWidget* Parent)
    : QWidget(Parent), FComment(std::make_unique<THugeComment>()), FEdCaption(new TEditBox(this)),
      FMoComment(new TMemoToolsBox(this)) {
    setFocusPolicy(Qt::NoFocus);
    FEdCaption->setTitle(AppendColon(sTitle));
    FMoComment->setTitle(AppendColon(sComment));
    FMoComment->Memo()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMoComment->SetToolsVisible(false);
    FMoComment->SetComment(FComment.get(), true);
    connect(qApp, &QApplication::focusChanged, this, &TPnCapComment::FocusChanged);
    ArrangeControls();
}

void TPnCapComment::SetComment(const THugeComment& Comment) {
    FComment->Assign(Comment);
    FMoComment->Memo()->setPlainText(FComment->Text());
    FEdCaption->Edit()->setText(FComment->Caption());
    FMoComment->SetComment(FComment.get(), true);
}

void TPnCapComment::GetComment(THugeComment& Comment) {
    FComment->SetText(FMoComment->Memo()->toPlainText());
    FComment->SetCaption(FEdCaption->Edit()->text());
    Comment.Assign(*FComment);
    if (Comment.Caption().isEmpty())
        Comment.SetCaptionVisible(false);
    if (Comment.Text().isEmpty())
        Comment.SetCommentVisible(false);
}

void TPnCapComment::DisableControls() {
    const QColor face = palette().color(QPalette::Button);
    const auto disable = [face](QWidget* Edit) {
        QPalette p = Edit->palette();
        p.setColor(QPalette::Base, face);
        Edit->setPalette(p);
        Edit->setFocusPolicy(Qt::NoFocus);
    };
    FEdCaption->Edit()->setReadOnly(true);
    FMoComment->Memo()->setReadOnly(true);
    disable(FEdCaption->Edit());
    disable(FMoComment->Memo());
}

QString TPnCapComment::CommentCaption() const {
    return FEdCaption->Edit()->text();
}
void TPnCapComment::SetCommentCaption(const QString& Value) {
    FEdCaption->Edit()->setText(Value);
}
QString TPnCapComment::TitleCaption() const {
    return FEdCaption->title();
}
void TPnCapComment::SetTitleCaption(const QString& Value) {
    FEdCaption->setTitle(Value);
}
QString TPnCapComment::TitleComment() const {
    return FMoComment->title();
}
void TPnCapComment::SetTitleComment(const QString& Value) {
    FMoComment->setTitle(Value);
}
int TPnCapComment::MaxLength() const {
    return FEdCaption->MaxLength();
}
void TPnCapComment::SetMaxLength(int Value) {
    FEdCaption->SetMaxLength(Value);
}

void TPnCapComment::SetFieldEvaluator(TFieldEvaluator* Value) {
    FFieldEvaluator = Value;
    FEdCaption->SetFieldEvaluator(Value);
    FMoComment->SetFieldEvaluator(Value);
}

void TPnCapComment::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ArrangeControls();
}

void TPnCapComment::ArrangeControls() {
    FEdCaption->setGeometry(0, 0, width(), FEdCaption->minimumHeight());
    const int top = FEdCaption->geometry().bottom() + 1 + 4;
    FMoComment->setGeometry(0, top, width(), qMax(height() - top, 0));
}

void TPnCapComment::FocusChanged(QWidget* Old, QWidget* Now) {
    if (Old != nullptr && isAncestorOf(Old) && (Now == nullptr || !isAncestorOf(Now)))
        Q_EMIT Exit();
}

// --- TTabComment ------------------------------------------------------------

TTabComment::TTabComment(QTabWidget* PageControl)
    : QWidget(PageControl), FPageControl(PageControl), FPnCapComment(new TPnCapComment(this)) {
    setObjectName(QStringLiteral("TabComment"));
    FPnCapComment->move(kMargin, kMargin);
    if (FPageControl != nullptr) {
        FPageControl->addTab(this, sComment);
        FPageControl->setTabVisible(FPageControl->indexOf(this), false);
    }
}

void TTabComment::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FPnCapComment->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

void TTabComment::SetComment(const THugeComment* Comment) {
    if (Comment == nullptr)
        return;
    FPnCapComment->SetComment(*Comment);
    FTabVisible = true;
    if (FPageControl != nullptr)
        FPageControl->setTabVisible(FPageControl->indexOf(this), true);
}

void TTabComment::GetComment(THugeComment& Comment) {
    if (FTabVisible)
        FPnCapComment->GetComment(Comment);
}

} // namespace korvex
