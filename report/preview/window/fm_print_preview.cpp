// The print settings window: its controls and their settings, the busy state
// of a print or an export, and the run of the window in its print modes.

#include "report/preview/window/fm_print_preview.h"

#include "diagram/export/save_dialog_image.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/printer/printer_backend.h"
#include "platform/shell/desktop/help_service.h"
#include "report/helpers/window/position_saver.h"
#include "report/preview/window/fm_bitmap_setup.h"
#include "report/preview/window/print_preview_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include <functional>

namespace korvex {

namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgButtons;
using dialogs::TMsgDlgType;

constexpr uint32_t kRepaintDelayMs = 500;
const QColor kBusyColor(128, 0, 128);

QString WithUnit(const QString& Caption, TPrinterUnits Units) {
    QString text = Caption;
    return text.replace(QLatin1String("%s"), PrinterUnitName(Units));
}

void SetStatusColor(QStatusBar* Bar, const QColor& Color) {
    QPalette palette = Bar->palette();
    palette.setColor(QPalette::WindowText, Color);
    Bar->setPalette(palette);
    for (QLabel* label : Bar->findChildren<QLabel*>())
        label->setPalette(palette);
}

} // namespace

TfmPrintPreview::TfmPrintPreview(QWidget* AOwner) : QDialog(AOwner) {
    FPreviewDisable = 1;
    BuildForm();
    FSaveDialog = new TSaveDialogImage(this);
    FSaveDialog->setDefaultSuffix(QStringLiteral("bmp"));
    FTimeOut = new QTimer(this);
    FTimeOut->setInterval(250);
    connect(FTimeOut, &QTimer::timeout, this, [this] { TimeOutTimer(); });
    SetDefaults(TPrintInfoRecord());
    FSettings.SetFixBitmapSize(0, 0);
    FSettings.SetScale(prManual);
    FStatus2->setText(sClickPrint);
    LoadPrintImageOptions(FSaveOptions);
    FPreviewDisable = 0;
    // A stored position replaces this when the window is shown.
    CenterOnScreen(*this);
}

TfmPrintPreview::~TfmPrintPreview() = default;

void TfmPrintPreview::ShowMessage(const QString& AText, TMsgDlgType AType) {
    LocalMessageDlg(AText, AType, TMsgDlgButtons{TMsgDlgBtn::mbOK}, 0, this);
}

void TfmPrintPreview::BuildForm() {
    setWindowTitle(QStringLiteral("Printer Page Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(626, 465);
    resize(618, 437);
    const int right = 412;
    FPnPreview = new QFrame(this);
    static_cast<QFrame*>(FPnPreview)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPnPreview->setAutoFillBackground(true);
    QPalette panel = FPnPreview->palette();
    panel.setColor(QPalette::Window, QColor(155, 154, 179));
    FPnPreview->setPalette(panel);
    FScrollBox = new QScrollArea(FPnPreview);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setAlignment(Qt::AlignCenter);
    FPreviewImage = new QLabel;
    FPreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    FPreviewImage->setCursor(Qt::CrossCursor);
    FScrollBox->setWidget(FPreviewImage);
    FScrollBox->viewport()->installEventFilter(this);
    FPreviewImage->installEventFilter(this);

    FGrpOrientation = new QGroupBox(QStringLiteral("Orientation:"), this);
    FGrpOrientation->setGeometry(right, 4, 198, 44);
    FRadPortrait = new QRadioButton(QStringLiteral("Po&rtrait"), FGrpOrientation);
    FRadPortrait->setGeometry(8, 18, 90, 20);
    FRadLandscape = new QRadioButton(QStringLiteral("Land&scape"), FGrpOrientation);
    FRadLandscape->setGeometry(100, 18, 94, 20);
    FGrpUnits = new QGroupBox(QStringLiteral("Units:"), this);
    FGrpUnits->setGeometry(right, 52, 198, 44);
    FRadMM = new QRadioButton(QStringLiteral("&mm"), FGrpUnits);
    FRadMM->setGeometry(8, 18, 50, 20);
    FRadMil = new QRadioButton(QStringLiteral("m&il = 0.001 * inch"), FGrpUnits);
    FRadMil->setGeometry(60, 18, 134, 20);

    FGrpPosition = new QGroupBox(QStringLiteral("Position on Page:"), this);
    FGrpPosition->setGeometry(right, 100, 198, 96);
    FLbLeft = new QLabel(FGrpPosition);
    FLbLeft->setGeometry(8, 22, 100, 20);
    FEdLeft = new QLineEdit(FGrpPosition);
    FEdLeft->setGeometry(110, 20, 80, 22);
    FLbTop = new QLabel(FGrpPosition);
    FLbTop->setGeometry(8, 48, 100, 20);
    FEdTop = new QLineEdit(FGrpPosition);
    FEdTop->setGeometry(110, 46, 80, 22);
    FChkCenter = new QCheckBox(QStringLiteral("&Center on Page"), FGrpPosition);
    FChkCenter->setGeometry(8, 72, 180, 20);
    FLbLeft->setBuddy(FEdLeft);
    FLbTop->setBuddy(FEdTop);

    FGrpSize = new QGroupBox(QStringLiteral("Size on Page:"), this);
    FGrpSize->setGeometry(right, 200, 198, 124);
    FLbWidth = new QLabel(FGrpSize);
    FLbWidth->setGeometry(8, 22, 100, 20);
    FEdWidth = new QLineEdit(FGrpSize);
    FEdWidth->setGeometry(110, 20, 80, 22);
    FLbHeight = new QLabel(FGrpSize);
    FLbHeight->setGeometry(8, 48, 100, 20);
    FEdHeight = new QLineEdit(FGrpSize);
    FEdHeight->setGeometry(110, 46, 80, 22);
    FChkFitOnPage = new QCheckBox(QStringLiteral("&Fit on Page"), FGrpSize);
    FChkFitOnPage->setGeometry(8, 72, 180, 20);
    FLbSize = new QLabel(QStringLiteral("Size &Ratio:"), FGrpSize);
    FLbSize->setGeometry(8, 98, 70, 20);
    FCobSize = new QComboBox(FGrpSize);
    FCobSize->setGeometry(80, 96, 110, 22);
    for (int i = 0; i < PrintRatioCount; ++i)
        FCobSize->addItem(PrintRatioName(TPrintRatios(i)));
    FLbSize->setBuddy(FCobSize);
    FLbWidth->setBuddy(FEdWidth);
    FLbHeight->setBuddy(FEdHeight);

    FBtnBitmap = new QPushButton(QStringLiteral("&Bitmap..."), this);
    FBtnBitmap->setEnabled(false);
    FBtnHelp = new QPushButton(sHelpBtn, this);
    FBtnPrint = new QPushButton(sPrintBtn, this);
    FBtnOK = new QPushButton(sClose, this);
    FBtnOK->setDefault(true);
    for (QPushButton* b : {FBtnBitmap, FBtnHelp, FBtnPrint, FBtnOK})
        b->resize(94, 25);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setSizeGripEnabled(false);
    FStatus1 = new QLabel(FStatusBar);
    FStatus1->setMinimumWidth(100);
    FUpDown = new QScrollBar(Qt::Horizontal, FStatusBar);
    FUpDown->setFixedWidth(34);
    FUpDown->setSingleStep(1);
    FUpDown->setPageStep(1);
    FUpDown->hide();
    FStatus2 = new QLabel(FStatusBar);
    FStatusBar->addWidget(FStatus1);
    FStatusBar->addWidget(FUpDown);
    FStatusBar->addWidget(FStatus2, 1);

    // Key filters: sizes unsigned, positions signed.
    for (QLineEdit* e : {FEdWidth, FEdHeight})
        e->installEventFilter(new TEditKeyFilter(kfDigits | kfExponent, e));
    for (QLineEdit* e : {FEdLeft, FEdTop})
        e->installEventFilter(new TEditKeyFilter(kfDigits | kfExponent | kfSign, e));
    for (QLineEdit* e : {FEdWidth, FEdHeight, FEdLeft, FEdTop})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditChanged(e); });
    connect(FChkCenter, &QCheckBox::clicked, this, [this](bool On) {
        FSettings.SetCenterOnPage(On);
        UpdateControls();
        RequestRepaint(kRepaintDelayMs);
    });
    connect(FChkFitOnPage, &QCheckBox::clicked, this, [this](bool On) {
        FSettings.SetFitOnPage(On);
        UpdateControls();
        RequestRepaint(kRepaintDelayMs);
    });
    connect(FCobSize, &QComboBox::activated, this, [this](int Index) {
        FSettings.SetScale(Index);
        UpdateControls();
        RequestRepaint(kRepaintDelayMs);
    });
    connect(FRadMM, &QRadioButton::clicked, this, [this] {
        FSettings.SetUnits(puMM);
        UpdateControls();
    });
    connect(FRadMil, &QRadioButton::clicked, this, [this] {
        FSettings.SetUnits(puInch);
        UpdateControls();
    });
    connect(FRadPortrait, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
    connect(FRadLandscape, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    connect(FBtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(FBtnPrint, &QPushButton::clicked, this, [this] {
        if (PrintPages(true)) {
            FOK = true;
            accept();
        }
    });
    connect(FBtnBitmap, &QPushButton::clicked, this, [this] { PrintToBitmap(false, QString()); });
    connect(FBtnHelp, &QPushButton::clicked, this, [this] { ShowHelpOrTell(FHelpJump, this); });
    connect(FUpDown, &QScrollBar::valueChanged, this, [this](int Page) {
        if (Page != FPrintPages.CurrentPage && FUpDown->isVisible())
            ShowPage(Page);
    });
    const auto shortcut = [this](const QKeySequence& Keys, std::function<void()> Action) {
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, std::move(Action));
    };
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { StepPage(1); });
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { StepPage(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { ShowPage(FPrintPages.MinPage); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { ShowPage(FPrintPages.MaxPage); });
    installEventFilter(this);
}

void TfmPrintPreview::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    const int statusHeight = 22;
    const int right = width() - 206;
    FStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    FPnPreview->setGeometry(4, 4, right - 8, height() - statusHeight - 8);
    FScrollBox->setGeometry(2, 2, FPnPreview->width() - 4, FPnPreview->height() - 4);
    for (QWidget* w : {static_cast<QWidget*>(FGrpOrientation), static_cast<QWidget*>(FGrpUnits),
                       static_cast<QWidget*>(FGrpPosition), static_cast<QWidget*>(FGrpSize)})
        w->move(right, w->y());
    const int buttonTop = height() - statusHeight - 62;
    FBtnBitmap->move(right + 4, buttonTop);
    FBtnHelp->move(right + 102, buttonTop);
    FBtnPrint->move(right + 4, buttonTop + 30);
    FBtnOK->move(right + 102, buttonTop + 30);
    RequestRepaint(kRepaintDelayMs);
}

void TfmPrintPreview::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    UpdateControls();
    QMetaObject::invokeMethod(
        this, [this] { PaintPreview(); }, Qt::QueuedConnection);
    FTimeOut->start();
}

void TfmPrintPreview::SetCallbacks(const TOnPrintEvent& OnPrint,
                                   const TOnPrintEvent& OnPreviewPaint,
                                   const TOnPrintEvent& OnBitmapPaint) {
    FOnPrint = OnPrint;
    FOnPreviewPaint = OnPreviewPaint;
    FOnBitmapPaint = OnBitmapPaint;
    UpdateControls();
}

void TfmPrintPreview::SetDefaults(const TPrintInfoRecord& APrintInfo) {
    setEnabled(false);
    ++FPreviewDisable;
    FSettings.SetDefaults(APrintInfo);
    ReadPrinterCaps();
    FChkCenter->setChecked(FSettings.Info().CenterOnPage);
    FChkFitOnPage->setChecked(FSettings.Info().FitOnPage);
    --FPreviewDisable;
    setEnabled(true);
}

void TfmPrintPreview::SetFixBitmapSize(int ABmpWidthPix, int ABmpHeightPix) {
    FSettings.SetFixBitmapSize(ABmpWidthPix, ABmpHeightPix);
    UpdateControls();
}

void TfmPrintPreview::ShowSizeRatio(bool Value) {
    FLbSize->setVisible(Value);
    FCobSize->setVisible(Value);
    const QWidget* last = Value ? static_cast<QWidget*>(FCobSize) : FChkFitOnPage;
    FGrpSize->resize(FGrpSize->width(), last->y() + last->height() + 6);
}

void TfmPrintPreview::UpdateControls(QWidget* Source) {
    const TPrinterUnits units = FSettings.Info().Units;
    FLbLeft->setText(WithUnit(sLeftCaption, units));
    FLbTop->setText(WithUnit(sTopCaption, units));
    FLbWidth->setText(WithUnit(sWidthCaption, units));
    FLbHeight->setText(WithUnit(sHeightCaption, units));
    FSettings.Update();
    FEditModify = true;
    if (Source != FEdWidth)
        FEdWidth->setText(FSettings.WidthText());
    if (Source != FEdHeight)
        FEdHeight->setText(FSettings.HeightText());
    if (Source != FEdLeft)
        FEdLeft->setText(FSettings.LeftText());
    if (Source != FEdTop)
        FEdTop->setText(FSettings.TopText());
    FEditModify = false;
    FCobSize->setCurrentIndex(FSettings.Scale());
    FChkCenter->setChecked(FSettings.Info().CenterOnPage);
    FChkFitOnPage->setChecked(FSettings.Info().FitOnPage);
    const bool landscape = Printer().HasDeviceContext() && Printer().Capabilities().Landscape;
    FRadLandscape->setChecked(landscape);
    FRadPortrait->setChecked(!landscape);
    FRadMM->setChecked(units == puMM);
    FRadMil->setChecked(units == puInch);
    const bool idle = !FIsPrinting;
    FEdLeft->setEnabled(idle && FSettings.PositionEnabled());
    FEdTop->setEnabled(idle && FSettings.PositionEnabled());
    FEdWidth->setEnabled(idle && FSettings.SizeEnabled());
    FEdHeight->setEnabled(idle && FSettings.SizeEnabled());
    FChkCenter->setEnabled(idle && FSettings.CenterEnabled());
    for (QWidget* w : {static_cast<QWidget*>(FChkFitOnPage), static_cast<QWidget*>(FGrpOrientation),
                       static_cast<QWidget*>(FGrpUnits), static_cast<QWidget*>(FBtnOK),
                       static_cast<QWidget*>(FCobSize)})
        w->setEnabled(idle);
    FBtnPrint->setEnabled(idle && bool(FOnPrint));
    FBtnBitmap->setEnabled(idle && bool(FOnBitmapPaint));
    FBtnHelp->setEnabled(idle && !HelpFolder().isEmpty());
}

void TfmPrintPreview::EditChanged(QLineEdit* Edit) {
    if (FEditModify)
        return;
    float mm = 0;
    if (!Edit->text().trimmed().isEmpty() &&
        !ParsePrintLength(Edit->text(), FSettings.Info().Units, mm))
        return;
    if (Edit == FEdWidth)
        FSettings.TypeWidth(mm);
    else if (Edit == FEdHeight)
        FSettings.TypeHeight(mm);
    else if (Edit == FEdLeft)
        FSettings.TypeLeft(mm);
    else
        FSettings.TypeTop(mm);
    UpdateControls(Edit);
    RequestRepaint(kRepaintDelayMs);
}

void TfmPrintPreview::StatusMessage(const QString& AMessage) {
    FStatus2->setText(AMessage);
    FStatus2->repaint();
}

QString TfmPrintPreview::StatusText(int Panel) const {
    return Panel == 0 ? FStatus1->text() : FStatus2->text();
}

bool TfmPrintPreview::CheckSize() {
    bool ok = true;
    if (FSettings.WidthTooSmall()) {
        ShowMessage(FSettings.MinimumMessage(sMinimumWidth), TMsgDlgType::mtError);
        FEdWidth->setFocus();
        ok = false;
    }
    if (FSettings.HeightTooSmall()) {
        ShowMessage(FSettings.MinimumMessage(sMinimumHeight), TMsgDlgType::mtError);
        FEdHeight->setFocus();
        ok = false;
    }
    return ok;
}

void TfmPrintPreview::BeginBusy(const QString& AStatus) {
    setEnabled(false);
    SetStatusColor(FStatusBar, kBusyColor);
    FStatus2->setText(AStatus);
    QCoreApplication::processEvents();
}

void TfmPrintPreview::EndBusy(const QString& AStatus, bool Interactive) {
    setEnabled(true);
    FIsPrinting = false;
    UpdateControls();
    FStatus2->setText(AStatus);
    SetStatusColor(FStatusBar, Qt::black);
    FBtnOK->setDefault(true);
    if (Interactive)
        FBtnOK->setFocus();
}

void TfmPrintPreview::BtnOKClick() {
    FPrintRect = FSettings.PrintRect(true);
    FOK = true;
    accept();
}

void TfmPrintPreview::ApplySaveFilter() {
    FSaveDialog->SetFilter(
        FEnableJPGSave
            ? QStringLiteral(
                  "Windows Bitmap (*.bmp)|*.bmp|JPG File (*.jpg)|*.jpg|PNG File (*.png)|*.png")
            : QStringLiteral("Windows Bitmap File|*.bmp"));
}

bool TfmPrintPreview::Execute(TAutoPrintMode AutoPrint, const QString& AutoFileName) {
    FAutoFileName = AutoFileName;
    ApplySaveFilter();
    if (!Printer().HasDeviceContext()) {
        ShowMessage(sInvalidPrinter, TMsgDlgType::mtError);
        return false;
    }
    FOK = false;
    switch (AutoPrint) {
    case apmPrint:
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (PrintPages(false))
                    FOK = true;
                close();
            },
            Qt::QueuedConnection);
        break;
    case apmJPG:
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (PrintToBitmap(true, FAutoFileName))
                    FOK = true;
                close();
            },
            Qt::QueuedConnection);
        break;
    case apmPrintHide:
        // A hidden print tells by its result whether the pages went out.
        return PrintPages(false);
    case apmJPGHide:
        return PrintToBitmap(true, FAutoFileName);
    case apmManual:
        break;
    }
    LoadFormPosition(*this, QStringLiteral("PrintPreview"));
    exec();
    SaveFormPosition(*this, QStringLiteral("PrintPreview"));
    FTimeOut->stop();
    return FOK;
}

} // namespace korvex
