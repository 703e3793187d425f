#include "apps/stimulator/ui/w2k_wizard.h"

#include "lib/settings/user_registry.h"
#include "lib/ui/parts/info/btn_info.h"
#include "lib/ui/parts/version/version_info.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/key_filter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace korvex {
namespace {

constexpr int TopHeight = 60;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int BottomMargin = 39;
constexpr int BottomLineHeight = 10;
// Next and Back move this far to the left to make room for Cancel.
constexpr int CancelShift = 106;
// The event that starts the sequence once the form is shown.
const QEvent::Type RunSequenceEvent = QEvent::Type(QEvent::User + 0x0400);

QFrame* MakeLine(QWidget* Parent) {
    auto* line = new QFrame(Parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TfmW2KWizard::TfmW2KWizard(QWidget* AOwner)
    : QDialog(AOwner), FPnWhite(new QFrame(this)), FTopImage(new QLabel(FPnWhite)),
      FLBTitle(new QLabel(QStringLiteral("Specify Title here."), FPnWhite)),
      FLBHeader(new QLabel(QStringLiteral("Specify Header here."), FPnWhite)),
      FBvWhite(MakeLine(this)), FBvBottom(new QFrame(this)), FBtnInfo(new TBtnInfo(this)),
      FBtnHelp(new TBtnHelp(this)), FBtnPrev(new QPushButton(QStringLiteral("< &Back"), this)),
      FBtnNext(new QPushButton(QStringLiteral("&Next >"), this)) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(540, 340);
    setWindowTitle(TitleWithRelease(ApplicationTitle()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FPnWhite->setAutoFillBackground(true);
    QPalette white = FPnWhite->palette();
    white.setColor(QPalette::Window, Qt::white);
    FPnWhite->setPalette(white);
    QFont bold = FLBTitle->font();
    bold.setBold(true);
    FLBTitle->setFont(bold);
    FLBTitle->move(16, 8);
    FLBHeader->move(32, 30);
    FTopImage->hide();

    FBvBottom->setFrameShape(QFrame::NoFrame);
    FBtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    FBtnPrev->setObjectName(QStringLiteral("BtnBack"));
    FBtnNext->setObjectName(QStringLiteral("BtnNext"));
    FBtnNext->setDefault(true);
    for (QPushButton* button : {static_cast<QPushButton*>(FBtnInfo),
                                static_cast<QPushButton*>(FBtnHelp), FBtnPrev, FBtnNext})
        button->resize(ButtonWidth, ButtonHeight);
    FBtnInfo->setText(QStringLiteral("&About..."));
    FBtnHelp->setText(QStringLiteral("&Help"));
    connect(FBtnNext, &QPushButton::clicked, this, [this] { DoNext(); });
    connect(FBtnPrev, &QPushButton::clicked, this, [this] { DoBack(); });
    PlaceParts();
}

void TfmW2KWizard::SetLineText(const QString& AText) {
    FLineText = AText;
    FLineLeft = AText.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(AText) + 12;
    PlaceParts();
    update();
}

bool TfmW2KWizard::LoadTopImage(const QString& ResID) {
    const QPixmap picture = ResourceBitmap(ResID);
    if (picture.isNull())
        return false;
    FTopImage->setPixmap(picture);
    FTopImage->resize(picture.size());
    const int top = (TopHeight - picture.height()) / 2;
    FTopImage->move(width() - picture.width() - top, top);
    FTopImage->show();
    return true;
}

void TfmW2KWizard::DoNext() {
    FNext = true;
}

void TfmW2KWizard::DoBack() {
    FPrev = true;
}

int TfmW2KWizard::HalfZeroHeight() const {
    return QFontMetrics(font()).boundingRect(QStringLiteral("0")).height() / 2;
}

void TfmW2KWizard::PlaceParts() {
    const int w = width();
    const int h = height();
    FPnWhite->setGeometry(0, 0, w, TopHeight);
    FBvWhite->setGeometry(0, TopHeight - 1, w, 2);
    FBvBottom->setGeometry(FLineLeft, h - BottomMargin - BottomLineHeight, w - FLineLeft,
                           BottomLineHeight);
    const int top = h - 37;
    FBtnInfo->move(8, top);
    FBtnHelp->move(8, top);
    FBtnPrev->move(w - 188, top);
    FBtnNext->move(w - 98, top);
}

void TfmW2KWizard::paintEvent(QPaintEvent* Event) {
    QDialog::paintEvent(Event);
    QPainter painter(this);
    // The separator: a sunken line along the top of the bottom frame.
    const QRect line = FBvBottom->geometry();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(line.left(), line.top(), line.right(), line.top());
    painter.setPen(Qt::white);
    painter.drawLine(line.left(), line.top() + 1, line.right(), line.top() + 1);
    if (FLineText.isEmpty())
        return;
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(font().pixelSize() > 0 ? font().pixelSize() : 11);
    painter.setFont(tahoma);
    const int y = line.top() - HalfZeroHeight() + QFontMetrics(tahoma).ascent() / 2;
    painter.setPen(Qt::white);
    painter.drawText(8, y, FLineText);
    painter.setPen(Qt::gray);
    painter.drawText(7, y - 1, FLineText);
}

void TfmW2KWizard::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    PlaceParts();
    update();
}

void TfmW2KWizard::closeEvent(QCloseEvent* Event) {
    Event->accept();
    CloseNormally();
}

void TfmW2KWizard::CloseNormally() {
    QDialog::reject();
}

void TfmW2KWizard::keyPressEvent(QKeyEvent* Event) {
    if (IsFormHelpKey(*this, this, Event) && FBtnHelp->isVisible() && FBtnHelp->isEnabled()) {
        FBtnHelp->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfmW2KWizard::reject() {
    if (FEscButton && FEscButton->isVisible() && FEscButton->isEnabled()) {
        FEscButton->click();
        return;
    }
    QDialog::reject();
}

TfmMSISetup::TfmMSISetup(QWidget* AOwner)
    : TfmW2KWizard(AOwner), FBtnCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    BtnInfo()->hide();
    BtnHelp()->hide();
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    FBtnCancel->resize(ButtonWidth, ButtonHeight);
    SetEscapeButton(FBtnCancel);
    connect(FBtnCancel, &QPushButton::clicked, this, [this] { DoCancel(); });
    LoadTopImage(QStringLiteral("bmpInstaller"));
    SetLineText(QStringLiteral("Korvex Tamlin"));
    PlaceParts();
}

void TfmMSISetup::PlaceParts() {
    TfmW2KWizard::PlaceParts();
    if (!FBtnCancel)
        return;
    const int top = height() - 37;
    FBtnCancel->move(width() - 98, top);
    BtnPrev()->move(width() - 188 - CancelShift, top);
    BtnNext()->move(width() - 98 - CancelShift, top);
}

void TfmMSISetup::CloseAfterButton(int Result) {
    if (FCloseOnButton)
        done(Result);
}

void TfmMSISetup::DoNext() {
    TfmW2KWizard::DoNext();
    CloseAfterButton(QDialog::Accepted);
}

void TfmMSISetup::DoBack() {
    TfmW2KWizard::DoBack();
    CloseAfterButton(QDialog::Rejected);
}

void TfmMSISetup::DoCancel() {
    FCancel = true;
    CloseAfterButton(QDialog::Rejected);
}

void TfmMSISetup::closeEvent(QCloseEvent* Event) {
    if (FBtnCancel->isVisible() && FBtnCancel->isEnabled()) {
        Event->ignore();
        FBtnCancel->click();
        return;
    }
    TfmW2KWizard::closeEvent(Event);
}

TW2KUserSelection TfmMSISetup::Selection() const {
    if (FNext)
        return usNext;
    if (FPrev)
        return usBack;
    return usCancel;
}

TW2KUserSelection TfmMSISetup::Execute() {
    FNext = FPrev = false;
    exec();
    return Selection();
}

QRect TfmMSISetup::ClientAreaRect() const {
    return QRect(QPoint(0, TopHeight),
                 QPoint(width() - 1, BvBottom()->geometry().top() - HalfZeroHeight() - 1));
}

TfmMSISetupSeq::TfmMSISetupSeq(QWidget* AOwner) : TfmMSISetup(AOwner) {
    FCloseOnButton = false;
}

void TfmMSISetupSeq::PlaceParts() {
    TfmMSISetup::PlaceParts();
    if (FClient)
        FClient->setGeometry(ClientAreaRect());
}

void TfmMSISetupSeq::SetClient(QWidget* AClient) {
    FClient = AClient;
    AClient->setParent(this, Qt::Widget);
    AClient->setGeometry(ClientAreaRect());
    AClient->show();
    AClient->raise();
}

void TfmMSISetupSeq::PageDone() {
    FPageComplete = true;
}

void TfmMSISetupSeq::DoNext() {
    TfmMSISetup::DoNext();
    PageDone();
}

void TfmMSISetupSeq::DoBack() {
    TfmMSISetup::DoBack();
    PageDone();
}

void TfmMSISetupSeq::DoCancel() {
    TfmMSISetup::DoCancel();
    PageDone();
}

void TfmMSISetupSeq::RunSequence() {
    if (FOnSequence)
        FOnSequence();
}

void TfmMSISetupSeq::showEvent(QShowEvent* Event) {
    TfmMSISetup::showEvent(Event);
    QCoreApplication::postEvent(this, new QEvent(RunSequenceEvent));
}

void TfmMSISetupSeq::customEvent(QEvent* Event) {
    if (Event->type() != RunSequenceEvent) {
        TfmMSISetup::customEvent(Event);
        return;
    }
    QPointer<TfmMSISetupSeq> self(this);
    repaint();
    RunSequence();
    if (self && FModal && isVisible())
        done(QDialog::Rejected);
}

TW2KUserSelection TfmMSISetupSeq::ExecuteSequence() {
    FNext = FPrev = FPageComplete = false;
    QPointer<TfmMSISetupSeq> self(this);
    while (self && !FPageComplete && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!self)
        return usCancel;
    return Selection();
}

TW2KUserSelection TfmMSISetupSeq::Execute(TSequenceProc AOnSequence) {
    FNext = FPrev = false;
    FOnSequence = std::move(AOnSequence);
    FModal = true;
    exec();
    FModal = false;
    return Selection();
}

TW2KUserSelection TfmMSISetupSeq::ExecuteSimpleModal() {
    return Execute([this] { ExecuteSequence(); });
}

} // namespace korvex
