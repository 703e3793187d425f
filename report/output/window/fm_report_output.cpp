#include "report/output/window/fm_report_output.h"

#include "diagram/controls/target_info.h"
#include "lib/files/file_utils.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/bit_btn_resource.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "lib/ui/parts/widgets/center_window.h"
#include "lib/ui/parts/widgets/key_filter.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/printer/printer_backend.h"
#include "report/engine/core/rpt_report.h"
#include "report/helpers/window/window_helpers.h"
#include "report/output/window/fm_ask_page_size.h"
#include "report/preview/window/preview_dialog.h"
#include "report/wait/select_option_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace korvex {

QString sReportTypeQuery = QStringLiteral("Please select type of report to be created:");
QString sPrintReport = QStringLiteral("Print report.");
QString sExportReport = QStringLiteral("Export report via clipboard or file.");
QString sReportCopied = QStringLiteral("The report has been copied to clipboard.");
QString sErrorSavingFile = QStringLiteral("Error saving file ");

namespace {

// The ANSI code page of the fallback bytes (the suite's ANSI is Windows-1252).
constexpr int kAnsiCodePage = 1252;
const QString kRtfFilter = QStringLiteral("RTF-Format (*.rtf)");
const QString kTxtFilter = QStringLiteral("ASCII-Format (*.txt)");

// A report without a parent widget sits in a host while it is laid out, and
// leaves it again, so that its owner keeps it.
class TReportParking {
public:
    TReportParking(TRptReport* AReport, QWidget* AHost) : FReport(AReport) {
        if (FReport && !FReport->parentWidget()) {
            FReport->setParent(AHost);
            FParked = true;
        }
    }
    ~TReportParking() {
        if (FParked)
            FReport->setParent(nullptr);
    }
    TReportParking(const TReportParking&) = delete;
    TReportParking& operator=(const TReportParking&) = delete;

private:
    TRptReport* FReport;
    bool FParked = false;
};

TBitBtnResource* AddButton(QWidget* Owner, const char* Name, const QString& Caption,
                           TBitBtnStyle Style) {
    auto* button = new TBitBtnResource(Owner);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->SetBitBtnStyle(Style);
    button->resize(90, 25);
    return button;
}

} // namespace

TfmReportOutput::TfmReportOutput(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(474, 400);
    resize(609, 413);
    FReportHost = new QWidget(this);
    FReportHost->hide();
    FRichEdit = new QTextEdit(this);
    FRichEdit->setObjectName(QStringLiteral("RichEdit"));
    FRichEdit->setReadOnly(true);
    FRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    FRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FRichEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FBtnClose = new QPushButton(QStringLiteral("&Close"), this);
    FBtnClose->setObjectName(QStringLiteral("BtnClose"));
    FBtnClose->resize(90, 25);
    FSaveDialog = new QFileDialog(this);
    FSaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters({kRtfFilter, kTxtFilter});
    FSaveDialog->setDefaultSuffix(QStringLiteral("RTF"));
    FBtnPrint = AddButton(this, "BtnPrint", QStringLiteral("&Print..."), bbsPrint);
    FBtnHelp = new TBtnHelp(this);
    FBtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    FBtnHelp->setText(sHelpBtn);
    FBtnHelp->resize(90, 25);
    FBtnHelp->SetHelpJump(QStringLiteral("Pondra/Report/report_Report"));
    FBtnCopy = AddButton(this, "BtnCopy", QStringLiteral("C&opy"), bbsCopy);
    FBtnSave = AddButton(this, "BtnSave", QStringLiteral("Save &as..."), bbsSave);
    QIcon icon;
    if (IconFromResourceBitmap(QStringLiteral("resbmpstdReport"), icon))
        setWindowIcon(icon);

    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnPrint, &TBitBtnResource::OnClick, this, [this] { PrintReport(apmManual); });
    connect(FBtnCopy, &TBitBtnResource::OnClick, this, [this] { CopyToClipboard(); });
    connect(FBtnSave, &TBitBtnResource::OnClick, this, [this] { BtnSaveClick(); });
    installEventFilter(this);
    UpdateButtons();
    CenterOnScreen(*this);
}

TfmReportOutput::~TfmReportOutput() = default;

bool TfmReportOutput::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == this && Event->type() == QEvent::Resize) {
        const int top = height() - 33;
        FRichEdit->setGeometry(0, 0, width(), top - 8);
        FBtnHelp->move(8, top);
        FBtnPrint->move(106, top);
        FBtnCopy->move(204, top);
        FBtnSave->move(302, top);
        FBtnClose->move(width() - 98, top);
    }
    if (IsFormHelpKey(*this, Watched, Event)) {
        FBtnHelp->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfmReportOutput::UpdateButtons() {
    const bool any = !FRtf.IsEmpty();
    FBtnPrint->setEnabled(any);
    FBtnCopy->setEnabled(any);
    FBtnSave->setEnabled(any);
}

bool TfmReportOutput::Execute(const QString& ATitle, TRptReport* Report,
                              const TCreateReportEvent& OnCreateReport) {
    return ExecuteEx(ATitle, QString(), Report, OnCreateReport);
}

bool TfmReportOutput::cExecute(const QString& ATitle, TRptReport* Report,
                               const TCreateReportEvent& OnCreateReport) {
    TfmReportOutput window;
    return window.Execute(ATitle, Report, OnCreateReport);
}

bool TfmReportOutput::cExecuteEx(const QString& ATitle, const QString& DefaultFileName,
                                 TRptReport* Report, const TCreateReportEvent& OnCreateReport) {
    TfmReportOutput window;
    return window.ExecuteEx(ATitle, DefaultFileName, Report, OnCreateReport);
}

void TfmReportOutput::StartRTF(int Resolution) {
    const QString font = FReport ? FReport->DefaultFont().family() : QString();
    FRtf.Start(kAnsiCodePage, font, Resolution);
}

void TfmReportOutput::EndRTF() {
    FRtf.Finish();
}

bool TfmReportOutput::ExecuteEx(const QString& ATitle, const QString& DefaultFileName,
                                TRptReport* Report, const TCreateReportEvent& OnCreateReport) {
    setWindowTitle(ATitle);
    FRichEdit->clear();
    FReport = Report;
    if (!OnCreateReport || !Report)
        return false;
    const TReportParking parking(Report, FReportHost);
    if (DefaultFileName.isEmpty()) {
        int choice = 0;
        if (!SelectOptionDialogHelp(ATitle, sReportTypeQuery, {sPrintReport, sExportReport},
                                    QStringLiteral("Report/report_ReportQuery"), choice))
            return false;
        if (choice == 0) {
            StartRTF(ScreenPixelsPerInch());
            OnCreateReport(Report);
            EndRTF();
            UpdateButtons();
            PrintReport(apmManual);
            return true;
        }
    }
    float width = 160;
    float height = 277;
    if (DefaultFileName.isEmpty()) {
        TFmAskPageSize ask(this);
        if (!ask.Execute(width, height))
            return false;
        width = ask.ReportWidth();
        height = ask.ReportHeight();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The layout of an export is made for the screen; the canvas only measures.
        TPainterCanvas canvas;
        const int resolution = ScreenPixelsPerInch();
        TTargetInfo target(tdScreen, &canvas, resolution);
        const double p = resolution / 25.4;
        const auto px = [p](double MM) { return int(std::nearbyint(MM * p)); };
        target.SetOutRect(QRect(QPoint(0, px(10)), QPoint(px(width) - 1, px(height) + px(10) - 1)));
        target.SetMinPrintPage(1);
        target.SetMaxPrintPage(99999);
        StartRTF(resolution);
        OnCreateReport(Report);
        Report->RedirectOutput([this](TRptBasic*, int L, int T, int ATopPix, int ABotPix,
                                      const QString& Text, const QFont& AFont) {
            FRtf.Add(L, T, ATopPix, ABotPix, Text, AFont.bold(), AFont.italic(),
                     AFont.pointSizeF() > 0 ? AFont.pointSizeF() : 10);
        });
        Report->OutputText(target);
        Report->RedirectOutput(nullptr);
        EndRTF();
    }
    ShowRTF();
    QApplication::restoreOverrideCursor();
    UpdateButtons();
    if (!DefaultFileName.isEmpty())
        FSaveDialog->selectFile(DefaultFileName);
    return exec() == QDialog::Accepted;
}

void TfmReportOutput::ShowRTF() {
    FRichEdit->clear();
    QTextCursor cursor(FRichEdit->document());
    const double pixPerTwip = FRichEdit->logicalDpiX() / 1440.0;
    const QFont base = FReport ? FReport->DefaultFont() : FRichEdit->font();
    bool first = true;
    for (const TRtfLine& line : FRtf.Lines()) {
        QTextBlockFormat block;
        block.setTopMargin(line.SpaceBefore * pixPerTwip);
        block.setBottomMargin(line.SpaceAfter * pixPerTwip);
        QList<QTextOption::Tab> tabs;
        for (int stop : line.TabStops)
            tabs.append(QTextOption::Tab(stop * pixPerTwip, QTextOption::LeftTab));
        block.setTabPositions(tabs);
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        bool firstPiece = true;
        for (const TRtfPiece& piece : line.Pieces) {
            QTextCharFormat format;
            format.setFontFamilies({base.family()});
            format.setFontWeight(piece.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(piece.Italic);
            format.setFontPointSize(piece.PointSize);
            if (!firstPiece)
                cursor.insertText(QStringLiteral("\t"), format);
            cursor.insertText(piece.Text, format);
            firstPiece = false;
        }
    }
    FRichEdit->moveCursor(QTextCursor::Start);
}

void TfmReportOutput::PrintReportPages(TTargetInfo& Target) {
    FReport->RedirectOutput(nullptr);
    FReport->Print(&Target);
}

void TfmReportOutput::PaintReport(TPreviewDialog* Sender, TTargetInfo& Target) {
    PrintReportPages(Target);
    if (Sender && Sender->PrintPages()) {
        TPrintPageRecord& pages = *Sender->PrintPages();
        pages.MaxPage = std::max(1, FReport->FNumPages);
        if (pages.CurrentPage > pages.MaxPage)
            pages.CurrentPage = pages.MaxPage;
    }
}

bool TfmReportOutput::PrintReport(TAutoPrintMode AMode) {
    if (!FReport)
        return false;
    const TReportParking parking(FReport, FReportHost);
    TPreviewDialog dialog(this);
    dialog.FUseViewportPreview = true;
    const TOnPrintEvent onPrint = [this](TPreviewDialog*, TTargetInfo& Target) {
        IPrinterBackend& printer = Printer();
        printer.SetTitle(QApplication::applicationName());
        if (!printer.BeginDoc())
            return;
        FReport->OnNewPrinterPage = [&printer] { printer.NewPage(); };
        FReport->OnAbortPrinter = [&printer] { printer.Abort(); };
        PrintReportPages(Target);
        FReport->OnNewPrinterPage = nullptr;
        FReport->OnAbortPrinter = nullptr;
        printer.EndDoc();
    };
    const TOnPrintEvent onPaint = [this](TPreviewDialog* Sender, TTargetInfo& Target) {
        PaintReport(Sender, Target);
    };
    return dialog.Execute(onPrint, onPaint, nullptr, AMode, QString());
}

void TfmReportOutput::CopyToClipboard() {
    QTextCursor cursor = FRichEdit->textCursor();
    if (cursor.hasSelection()) {
        FRichEdit->copy();
    } else {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), FRtf.RtfBytes());
        data->setText(FRtf.TextLines().join(QStringLiteral("\n")));
        QApplication::clipboard()->setMimeData(data);
    }
    LocalMessageDlg(sReportCopied, dialogs::TMsgDlgType::mtInformation,
                    dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0, this);
}

bool TfmReportOutput::SaveToFile(const QString& AFileName) {
    const bool rtf = QFileInfo(AFileName).suffix().toLower() == QLatin1String("rtf");
    // The old file stays until the new one is complete.
    const bool ok = WriteWholeFile(AFileName, rtf ? FRtf.RtfBytes() : FRtf.TextBytes());
    if (!ok)
        LocalMessageDlg(sErrorSavingFile + AFileName, dialogs::TMsgDlgType::mtError,
                        dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0, this);
    return ok;
}

void TfmReportOutput::BtnSaveClick() {
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
        return;
    SaveToFile(FSaveDialog->selectedFiles().first());
}

} // namespace korvex
