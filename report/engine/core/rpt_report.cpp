#include "report/engine/core/rpt_report.h"

#include "lib/ui/parts/widgets/hdc_tools.h"
#include "platform/canvas/draw_text_flags.h"
#include "report/wait/fm_wait.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace korvex {

QFont* TFontList::AddFont() {
    FFonts.push_back(std::make_unique<QFont>());
    return FFonts.back().get();
}

QString RptFixedPitchFamily() {
    const QString courier = FixedPitchFontName(true);
    if (QFontDatabase::hasFamily(courier))
        return courier;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

TRptReport::TRptReport(QWidget* AOwner) : TFocusControl(AOwner) {
    FFntHeader = FFontList.AddFont();
    FFntFooter = FFontList.AddFont();
    FFntTitle = FFontList.AddFont();
    FFntSubTitle1 = FFontList.AddFont();
    FFntSubTitle2 = FFontList.AddFont();
    FFntSubTitle3 = FFontList.AddFont();
    FFntBold = FFontList.AddFont();
    FFntSmall = FFontList.AddFont();
    FFntDefault = FFontList.AddFont();
    FFntDefault->setFamily(DrawingFontName(false));
    FFntDefault->setPointSize(10);
    SetDefaultFonts();
    FFntCourier = FFontList.AddFont();
    *FFntCourier = *FFntDefault;
    FFntCourier->setFamily(RptFixedPitchFamily());

    FBndPageStart = std::make_unique<TRptBand>(FFntHeader);
    FBndClient = std::make_unique<TRptBand>(FFntDefault);
    FBndPageEnd = std::make_unique<TRptBand>(FFntFooter);
    FHeader = static_cast<TRptLCRLabel*>(FBndPageStart->Add(new TRptLCRLabel(FFntHeader)));
    FHeader->FLinesOnBot = 1;
    FFooter = static_cast<TRptLCRLabel*>(FBndPageEnd->Add(new TRptLCRLabel(FFntFooter)));
    FFooter->FLinesOnTop = 1;
    FFooter->Item(2)->FCaption = QStringLiteral("=[Page] of =[NumPages]");
    FFooter->Item(3)->FCaption = QStringLiteral("=[Date]");

    FEvaluator = TFieldEvaluator::Create();
    FEvaluator->AddField(QStringLiteral("=[Page]"), QStringLiteral("Page number"),
                         [this](void*, const QString&) { return QString::number(FCurrentPage); });
    FEvaluator->AddField(QStringLiteral("=[NumPages]"), QStringLiteral("Total number of pages"),
                         [this](void*, const QString&) { return QString::number(FNumPages); });
}

TRptReport::~TRptReport() = default;

void TRptReport::SetDefaultFonts() {
    auto derive = [this](QFont* F, int ADelta, bool ABold, bool AItalic) {
        *F = *FFntDefault;
        if (ADelta != 0)
            F->setPointSize(FFntDefault->pointSize() + ADelta);
        if (ABold)
            F->setBold(true);
        if (AItalic)
            F->setItalic(true);
    };
    derive(FFntHeader, 0, false, false);
    derive(FFntFooter, 0, false, false);
    derive(FFntSubTitle3, 0, false, false);
    derive(FFntTitle, 4, true, true);
    derive(FFntSubTitle1, 2, true, false);
    derive(FFntSubTitle2, 0, true, false);
    derive(FFntBold, 0, true, false);
    derive(FFntSmall, -2, false, false);
}

void TRptReport::SetFontSize(int ASize) {
    FFntDefault->setPointSize(ASize);
    SetDefaultFonts();
}

void TRptReport::SetFontName(const QString& AName) {
    FFntDefault->setFamily(AName);
    SetDefaultFonts();
}

TRptLabel* TRptReport::AddLabel() {
    InvalidateLayout();
    return static_cast<TRptLabel*>(FBndClient->Add(new TRptLabel(FFntDefault)));
}

TRptMemo* TRptReport::AddMemo() {
    InvalidateLayout();
    return static_cast<TRptMemo*>(FBndClient->Add(new TRptMemo(FFntDefault)));
}

TRptTable* TRptReport::AddTable() {
    InvalidateLayout();
    auto* table = static_cast<TRptTable*>(FBndClient->Add(new TRptTable(FFntDefault)));
    table->FColumns.FFont = FFntBold;
    return table;
}

void TRptReport::Clear() {
    // New items of the same content as the old ones have not been measured:
    // the next output measures whatever the content.
    InvalidateLayout();
    FBndClient->Clear();
}

size_t TRptReport::ContentHash() const {
    size_t seed = 0;
    FBndPageStart->HashLayout(seed);
    FBndPageEnd->HashLayout(seed);
    FBndClient->HashLayout(seed);
    return seed;
}

void TRptReport::RedirectOutput(const TRptOutEvent& OutputEvent) {
    FBndClient->RedirectOutput(OutputEvent);
}

void TRptReport::CalcSize(TTargetInfo& ATargetInfo) {
    FBndPageStart->CalcSize(this, ATargetInfo, false);
    FBndPageEnd->CalcSize(this, ATargetInfo, false);
    FBndClient->CalcSize(this, ATargetInfo, false);
}

void TRptReport::OutputText(TTargetInfo& ATargetInfo) {
    Print(&ATargetInfo);
}

QString TRptReport::EvaluateCaption(const QString& ACaption) {
    return HasMacroField(ACaption) ? FEvaluator->EvaluateString(this, ACaption) : ACaption;
}

const IRptTextMetrics& TRptReport::Metrics() const {
    return FMetrics ? *FMetrics : TRptCanvasMetrics::Instance();
}

void TRptReport::NewPage(QRect& ARect) {
    ++FCurrentPage;
    ARect = FClientRect;
    if (!FCanPrint)
        return;
    TTargetInfo* target = TargetInfo();
    FPageValid = !target ||
                 (FCurrentPage >= target->MinPrintPage() && FCurrentPage <= target->MaxPrintPage());
    if (!FPageValid || !target)
        return;
    if (target->TargetDisplay() == tdPrinter && FCurrentPage > target->MinPrintPage() &&
        OnNewPrinterPage)
        OnNewPrinterPage();
    QRect rest;
    if (FBndPageStart->FVisible)
        FBndPageStart->PrintRect(*target, FPageStartRect, rest);
    if (FBndPageEnd->FVisible)
        FBndPageEnd->PrintRect(*target, FPageEndRect, rest);
}

void TRptReport::SetPageRects(const QRect& AOutRect, bool ALayout) {
    TTargetInfo& target = *TargetInfo();
    FPageRect = AOutRect;
    FClientRect = AOutRect;
    FPageStartRect = QRect(AOutRect.left(), AOutRect.top(), AOutRect.width(), 0);
    FPageEndRect = QRect(AOutRect.left(), RptBottom(AOutRect), AOutRect.width(), 0);
    if (ALayout) {
        const TLayoutKey key{AOutRect.size(), target.PixelsPerInch(), int(target.TargetDisplay()),
                             ContentHash()};
        if (!(key == FLastLayout)) {
            CalcSize(target);
            ++FLayoutCount;
        }
        FLastLayout = key;
    } else {
        CalcSize(target);
        FLastLayout = {};
    }
    if (FBndPageStart->FVisible)
        FPageStartRect.setHeight(FBndPageStart->FHeight);
    if (FBndPageEnd->FVisible)
        FPageEndRect.setTop(RptBottom(AOutRect) - FBndPageEnd->FHeight);
    FClientRect.setTop(RptBottom(FPageStartRect));
    FClientRect.setBottom(FPageEndRect.top() - 1);
}

void TRptReport::DoPrint(const QRect& AOutRect) {
    if (!Visible())
        return;
    TTargetInfo& target = *TargetInfo();
    target.SetOutRect(AOutRect);
    TCanvas* canvas = target.Canvas();
    if (target.TargetDisplay() == tdPreview && canvas) {
        canvas->Pen = TPen{clGray, 1, TPenStyle::psDot};
        canvas->Brush.Style = TBrushStyle::bsClear;
        canvas->Rectangle(AOutRect.left(), AOutRect.top(), RptRight(AOutRect), RptBottom(AOutRect));
    }
    FPageValid = true;
    SetPageRects(AOutRect, true);

    QRect rect;
    QRect rest;
    FCurrentPage = 0;
    FCanPrint = false;
    NewPage(rect);
    FBndClient->PrintRect(target, rect, rest);
    FNumPages = FCurrentPage;

    FCanPrint = true;
    if (canvas) {
        canvas->Brush = TBrush{clWhite, TBrushStyle::bsClear};
        canvas->SetBkMode(TBkMode::bkTransparent);
    }
    FCurrentPage = 0;
    NewPage(rect);
    FBndClient->PrintRect(target, rect, rest);
}

void TRptReport::PrintListing(TTargetInfo* ATargetInfo, int NumLegendLines, int FirstLineIndex,
                              int LastLineIndex, const TRptOnGetLine& OnLegendLine,
                              const TRptOnGetLine& OnFirstLine, const TRptOnGetLine& OnNextLine) {
    if (!Visible() || !ATargetInfo)
        return;
    BeginPrint(ATargetInfo);
    FPageValid = true;
    std::unique_ptr<TfmWait> wait;
    // Whatever happens, the listing's label goes, the screen target comes back
    // and the wait window is closed.
    struct TCleanup {
        TRptReport& R;
        std::unique_ptr<TfmWait>& W;
        ~TCleanup() {
            R.FBndClient->Clear();
            R.EndPrint();
            W.reset();
        }
    } cleanup{*this, wait};

    TTargetInfo& target = *ATargetInfo;
    if (target.TargetDisplay() == tdPrinter) {
        wait = std::make_unique<TfmWait>();
        wait->Show(QStringLiteral("Copy Text to Printer"), QStringLiteral("Printing..."));
        QApplication::processEvents();
    }
    SetPageRects(target.OutRect(), false);
    TRptLabel* label = AddLabel();
    label->FFont = FFntCourier;
    label->FCaption = QStringLiteral("0");
    label->CalcSize(this, target, false);
    const int lineHeight = label->FHeight;

    FCanPrint = false;
    QRect client;
    NewPage(client);
    // A page that leaves no line below the header lines prints nothing.
    const int perPage = lineHeight > 0 ? client.height() / lineHeight - NumLegendLines : 0;
    if (perPage < 1)
        return;
    FNumPages = (LastLineIndex + 1 - FirstLineIndex + perPage - 1) / perPage;
    FCanPrint = true;
    TCanvas* canvas = target.Canvas();
    if (canvas)
        canvas->SetBkMode(TBkMode::bkTransparent);

    const int firstPage = target.MinPrintPage();
    const int rangePages = std::max(1, target.MaxPrintPage() - firstPage + 1);
    int lineIndex = (firstPage - 1) * perPage + FirstLineIndex;
    FCurrentPage = firstPage - 1;
    bool firstLine = true;
    // A line's colour is set when the canvas has another one, so that a header
    // line's colour never carries over to a listing line or to the page header
    // and footer.
    auto drawLine = [&](int Y, const QString& Line, TColor AColor) {
        if (!canvas)
            return;
        if (!target.IsMonochrome() && AColor != canvas->FontColor)
            canvas->FontColor = AColor;
        canvas->TextOut(client.left(), Y, Line);
    };
    while (FCurrentPage < target.MaxPrintPage()) {
        if (canvas)
            canvas->FontColor = clBlack;
        NewPage(client);
        if (wait) {
            wait->ProgressStatus(
                int(std::lround((FCurrentPage + 1 - firstPage) * 100.0 / rangePages)),
                QStringLiteral("Processing page %1 of %2").arg(FCurrentPage).arg(rangePages),
                QString());
            QApplication::processEvents();
        }
        target.AdaptFont(*FFntCourier);
        if (canvas) {
            canvas->SetTextAlign(TA_LEFT | TA_TOP);
        }
        int y = client.top();
        for (int i = 0; i < NumLegendLines; ++i) {
            QString line;
            TColor color = clBlack;
            if (!OnLegendLine || !OnLegendLine(i, line, color))
                break;
            drawLine(y, line, color);
            y += lineHeight;
        }
        bool ended = false;
        const int pageLast = std::min(lineIndex + perPage - 1, LastLineIndex);
        for (int index = lineIndex; index <= pageLast; ++index) {
            QString line;
            TColor color = clBlack;
            const TRptOnGetLine& source = firstLine ? OnFirstLine : OnNextLine;
            firstLine = false;
            if (!source || !source(index, line, color)) {
                ended = true;
                break;
            }
            drawLine(y, line, color);
            y += lineHeight;
        }
        lineIndex = pageLast + 1;
        if (ended || lineIndex > LastLineIndex)
            break;
        if (wait && wait->Cancelled()) {
            if (OnAbortPrinter)
                OnAbortPrinter();
            break;
        }
    }
}

} // namespace korvex
