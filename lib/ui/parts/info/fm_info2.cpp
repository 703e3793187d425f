#include "lib/ui/parts/info/fm_info2.h"

#include "lib/settings/user_registry.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/shell/shell_services.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <mutex>

namespace korvex {

namespace {

std::mutex gContactMutex;
TSupportContact gContact;

const QColor kMaroon(128, 0, 0);
const QColor kDarkBlue(0, 51, 102);

// Layout of the box, in pixels.
constexpr int kClientWidth = 500;
constexpr int kBlueBarHeight = 22;
constexpr int kAppGroupHeight = 74;
constexpr int kSupportGroupHeight = 76;
constexpr int kMinInfoHeight = 120;
constexpr int kNoticeHeight = 21;
constexpr int kNoticeSpaceAbove = 8;
constexpr int kNoticeSpaceBelow = 41;

// A label that acts as a link: blue, underlined, hand cursor.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& Text, std::function<void()> OnClick, QWidget* Parent)
        : QLabel(Text, Parent), FOnClick(std::move(OnClick)) {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
            FOnClick)
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

QFont PixelFont(const QString& Family, int Pixels, bool Bold, bool Italic) {
    QFont f(Family);
    f.setPixelSize(Pixels);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

void SetTextColor(QWidget* W, QPalette::ColorRole Role, const QColor& Color) {
    QPalette p = W->palette();
    p.setColor(Role, Color);
    W->setPalette(p);
}

} // namespace

TSupportContact SupportContact() {
    std::scoped_lock lock(gContactMutex);
    return gContact;
}

void SetSupportContact(const TSupportContact& Contact) {
    std::scoped_lock lock(gContactMutex);
    gContact = Contact;
}

QString ProgramInfoAppName(const QString& Title) {
    const qsizetype open = Title.indexOf(QLatin1Char('['));
    if (open < 0 || Title.indexOf(QLatin1Char(']'), open) < 0)
        return Title;
    return Title.left(open).trimmed();
}

QString SupportMailSubject(const QString& Title, uint32_t Thread) {
    return Title + QLatin1Char(' ') + VersionText(false) +
           rtl::Format(QStringLiteral(", Thread: %8.8x"), {Thread});
}

QString SupportMailBody(const QString& Title) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Product: ") + Title + QLatin1Char(' ') + VersionText(false) + crlf +
           QStringLiteral("Operating System: ") + OSVersionText() + crlf +
           QStringLiteral("Memory: ") + MemoryStatusText() + crlf + crlf +
           QStringLiteral("<Replace this text with your comment.>");
}

TLbEmbossed::TLbEmbossed(QWidget* Parent) : QLabel(Parent) {}

void TLbEmbossed::SetEmbossed(bool Embossed) {
    FEmbossed = Embossed;
    update();
}

void TLbEmbossed::paintEvent(QPaintEvent* Event) {
    if (!FEmbossed) {
        QLabel::paintEvent(Event);
        return;
    }
    FInDraw = true;
    QPainter p(this);
    p.setFont(font());
    const QRect r = contentsRect();
    const int flags = int(alignment());
    p.setPen(Qt::white);
    p.drawText(r.translated(1, 1), flags, text());
    p.setPen(Qt::gray);
    p.drawText(r.translated(-1, -1), flags, text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, text());
    FInDraw = false;
}

void TLbEmbossed::changeEvent(QEvent* Event) {
    // Font changes while the text is drawn are the drawing's own.
    if (FInDraw && Event->type() == QEvent::FontChange)
        return;
    QLabel::changeEvent(Event);
}

TPnHeaderRB::TPnHeaderRB(QWidget* Parent)
    : QWidget(Parent), FLbBlueText(new QLabel(this)),
      FImgKorvex(ResourceBitmap(QStringLiteral("fminfo_Header"))) {
    FLbBlueText->setFont(PixelFont(QStringLiteral("Arial"), 13, true, false));
    SetTextColor(FLbBlueText, QPalette::WindowText, Qt::white);
    Place();
}

void TPnHeaderRB::SetIndents(int Left, int Top, int Right) {
    FIndentLeft = Left;
    FIndentTop = Top;
    FIndentRight = Right;
    setFixedHeight(RedBarHeight() + kBlueBarHeight);
    Place();
    update();
}

void TPnHeaderRB::SetText(const QString& Text) {
    FLbBlueText->setText(Text);
}

QString TPnHeaderRB::Text() const {
    return FLbBlueText->text();
}

void TPnHeaderRB::Place() {
    const int top = RedBarHeight() + (kBlueBarHeight - 17) / 2;
    FLbBlueText->setGeometry(FIndentLeft, top, std::max(0, width() - 2 * FIndentLeft), 17);
}

void TPnHeaderRB::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Place();
}

void TPnHeaderRB::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(0, 0, width(), RedBarHeight(), kMaroon);
    p.fillRect(0, RedBarHeight(), width(), kBlueBarHeight, kDarkBlue);
    if (!FImgKorvex.isNull())
        p.drawPixmap(width() - FIndentRight - FImgKorvex.width(), FIndentTop, FImgKorvex);
}

TGrpApplication::TGrpApplication(QWidget* Parent)
    : QGroupBox(QStringLiteral("Application:"), Parent), FLbTitle(new TLbEmbossed(this)),
      FLbRelease(new TLbEmbossed(this)) {
    FLbTitle->setFont(PixelFont(QStringLiteral("Arial"), 27, true, true));
    FLbTitle->setAlignment(Qt::AlignCenter);
    SetTextColor(FLbTitle, QPalette::WindowText, kMaroon);
    FLbRelease->setFont(PixelFont(QStringLiteral("Arial"), 17, true, false));
    FLbRelease->setAlignment(Qt::AlignCenter);
    SetTextColor(FLbRelease, QPalette::WindowText, kDarkBlue);
    ShowRelease();
}

QString TGrpApplication::AppName() const {
    return FLbTitle->text();
}

void TGrpApplication::SetAppName(const QString& Name) {
    FLbTitle->setText(Name);
}

void TGrpApplication::ShowRelease() {
    FLbRelease->setText(QStringLiteral("Release: ") +
                        (BuildInfo().Freeware ? QStringLiteral("Freeware ") : QString()) +
                        VersionText(true));
}

void TGrpApplication::resizeEvent(QResizeEvent* Event) {
    QGroupBox::resizeEvent(Event);
    FLbTitle->setGeometry(4, 18, width() - 8, 26);
    FLbRelease->setGeometry(4, 44, width() - 8, 27);
}

TPnCopyright::TPnCopyright(QWidget* Parent) : QLabel(Parent) {
    setAlignment(Qt::AlignCenter);
    setFont(PixelFont(QStringLiteral("Arial"), 13, false, false));
    setAutoFillBackground(true);
    SetTextColor(this, QPalette::Window, kDarkBlue);
    SetTextColor(this, QPalette::WindowText, Qt::white);
}

TfmInfo2::TfmInfo2(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FBtnCloseText(sCloseBtn) {
    InstallFontSubstitutes();
    const TSupportContact contact = SupportContact();
    setWindowTitle(QStringLiteral("Program Information"));

    FPnHeaderRB = new TPnHeaderRB(this);
    FPnHeaderRB->SetIndents(8, 20, 8);
    FPnHeaderRB->SetText(contact.HeaderText);

    FGrpApp = new TGrpApplication(this);

    FGrpSupport = new QGroupBox(QStringLiteral("Customer Support:"), this);
    FGrdSupport = new QWidget(FGrpSupport);
    auto* grid = new QGridLayout(FGrdSupport);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    auto* name = new QLabel(contact.Name, FGrdSupport);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    FLbEmail = new TLinkLabel(
        contact.Email, [this] { SendSupportMail(); }, FGrdSupport);
    const QString web = contact.Web;
    FLbWeb = new TLinkLabel(
        web,
        [this, web] {
            const QString link = QStringLiteral("http://") + web;
            OpenLinkOrTell(this, link, link);
        },
        FGrdSupport);
    const QList<QList<QWidget*>> rows = {
        {name, nullptr, new QLabel(QStringLiteral("Fax: "), FGrdSupport),
         new QLabel(contact.Fax, FGrdSupport)},
        {new QLabel(contact.Street, FGrdSupport), nullptr,
         new QLabel(QStringLiteral("Email:"), FGrdSupport), FLbEmail},
        {new QLabel(contact.PostalTown, FGrdSupport), nullptr,
         new QLabel(QStringLiteral("Internet: "), FGrdSupport), FLbWeb}};
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 4; ++c)
            if (rows[r][c])
                grid->addWidget(rows[r][c], r, c);
    grid->setColumnStretch(1, 1);

    FGrpInfo = new QGroupBox(QStringLiteral("Additional Information:"), this);
    FMoInfo = new QPlainTextEdit(FGrpInfo);
    FMoInfo->setReadOnly(true);
    FMoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString report = SystemReportText();
    report.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FMoInfo->setPlainText(report);

    FPnCopyright = new TPnCopyright(this);
    FPnCopyright->setText(contact.RightsNotice);

    FBtnClose = new QPushButton(FBtnCloseText, this);
    FBtnClose->setDefault(true);
    connect(FBtnClose, &QPushButton::clicked, this, [this] { done(dialogs::mrOk); });

    const int headerHeight = FPnHeaderRB->height();
    const int initialHeight = headerHeight + 2 + kAppGroupHeight + 2 + kSupportGroupHeight + 2 +
                              kMinInfoHeight + kNoticeSpaceAbove + kNoticeHeight +
                              kNoticeSpaceBelow;
    resize(kClientWidth, initialHeight);
    setMinimumSize(440, initialHeight - 50);
    Place();
}

QString TfmInfo2::AppName() const {
    return FGrpApp->AppName();
}

void TfmInfo2::SetAppName(const QString& Name) {
    FGrpApp->SetAppName(Name);
}

void TfmInfo2::SetCloseCaption(const QString& Caption) {
    FBtnCloseText = Caption;
    FBtnClose->setText(Caption);
}

void TfmInfo2::reject() {
    done(dialogs::mrOk);
}

void TfmInfo2::Place() {
    const int w = width();
    const int h = height();
    FPnHeaderRB->setGeometry(0, 0, w, FPnHeaderRB->height());
    int y = FPnHeaderRB->height() + 2;
    FGrpApp->setGeometry(8, y, w - 16, kAppGroupHeight);
    y += kAppGroupHeight + 2;
    FGrpSupport->setGeometry(8, y, w - 16, kSupportGroupHeight);
    FGrdSupport->setGeometry(8, 18, w - 32, kSupportGroupHeight - 22);
    y += kSupportGroupHeight + 2;
    const int noticeTop = h - kNoticeSpaceBelow - kNoticeHeight;
    FGrpInfo->setGeometry(8, y, w - 16, std::max(0, noticeTop - kNoticeSpaceAbove - y));
    FMoInfo->setGeometry(8, 20, std::max(0, FGrpInfo->width() - 16),
                         std::max(0, FGrpInfo->height() - 28));
    FPnCopyright->setGeometry(0, noticeTop, w, kNoticeHeight);
    FBtnClose->setGeometry((w - 120) / 2, h - 8 - 25, 120, 25);
}

void TfmInfo2::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    Place();
}

void TfmInfo2::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    CenterOnScreen(*this);
}

void TfmInfo2::mousePressEvent(QMouseEvent* Event) {
    // A click on a free area drags the window.
    if (Event->button() == Qt::LeftButton)
        FDragOffset = Event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(Event);
}

void TfmInfo2::mouseMoveEvent(QMouseEvent* Event) {
    if (Event->buttons() & Qt::LeftButton)
        move(Event->globalPosition().toPoint() - FDragOffset);
    QDialog::mouseMoveEvent(Event);
}

void TfmInfo2::SendSupportMail() {
    const QString title = AppName();
    SendMailto(SupportContact().Email,
               SupportMailSubject(title, QRandomGenerator::global()->generate()),
               SupportMailBody(title), this);
}

void ShowProgramInfo(const QString& Title, bool ContinueCaption) {
    TfmInfo2 box;
    box.SetAppName(ProgramInfoAppName(Title));
    if (ContinueCaption)
        box.SetCloseCaption(sContinueBtn);
    box.exec();
}

void ShowAboutBox(bool ContinueCaption) {
    QString title = ApplicationTitle();
    if (BuildInfo().Trademark)
        title += QChar(0x2122);
    ShowProgramInfo(title, ContinueCaption);
}

} // namespace korvex
