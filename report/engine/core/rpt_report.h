#pragma once

// The report control: three bands of report items (page start, client, page
// end) with the page header and footer, the report fonts and a field evaluator
// for page numbers. It lays the items out on any target and outputs them page
// by page in two passes (counting, then drawing), and prints long text
// listings line by line in a fixed-pitch font with a wait window and cancel.

#include "diagram/controls/focus_control.h"
#include "lib/model/fields/field_evaluator.h"
#include "report/engine/core/rpt_table.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {

// Owns the report fonts; AddFont creates one, appends it and returns it.
class TFontList {
public:
    QFont* AddFont();
    int Count() const { return int(FFonts.size()); }

private:
    std::vector<std::unique_ptr<QFont>> FFonts;
};

// A line source of a listing: False ends the listing (or the header lines).
using TRptOnGetLine = std::function<bool(int Index, QString& Line, TColor& TextColor)>;

class TRptReport : public TFocusControl, public TRptPages {
public:
    explicit TRptReport(QWidget* AOwner = nullptr);
    ~TRptReport() override;

    void SetDefaultFonts();
    void SetFontSize(int ASize);
    void SetFontName(const QString& AName);
    TRptLabel* AddLabel();
    TRptMemo* AddMemo();
    TRptTable* AddTable();
    // Frees the client band's items; header and footer stay.
    void Clear();
    // The client band's items only; header and footer keep drawing.
    void RedirectOutput(const TRptOutEvent& OutputEvent);
    void CalcSize(TTargetInfo& ATargetInfo);
    void OutputText(TTargetInfo& ATargetInfo);
    void PrintListing(TTargetInfo* ATargetInfo, int NumLegendLines, int FirstLineIndex,
                      int LastLineIndex, const TRptOnGetLine& OnLegendLine,
                      const TRptOnGetLine& OnFirstLine, const TRptOnGetLine& OnNextLine);

    // TRptPages
    void NewPage(QRect& ARect) override;
    bool PageOutput() const override { return FCanPrint && FPageValid; }
    QString EvaluateCaption(const QString& ACaption) override;
    const IRptTextMetrics& Metrics() const override;
    const QFont& DefaultFont() const override { return *FFntDefault; }

    // Text metrics in place of the target canvas's (layout tests); nullptr
    // for the canvas. Not owned.
    void SetTextMetrics(const IRptTextMetrics* AMetrics) { FMetrics = AMetrics; }
    // Starts a new page on the printer (a printer target's later pages) and
    // aborts the printer job (a cancelled listing); set by who holds the printer.
    std::function<void()> OnNewPrinterPage;
    std::function<void()> OnAbortPrinter;
    // The number of layouts made (a layout is made when the output size,
    // resolution or target kind changes, and after items were added, cleared
    // or changed).
    int LayoutCount() const { return FLayoutCount; }
    // True while the page number is below the listing page limit.
    bool BelowPageLimit() const { return FListPageLimit >= 1 && FCurrentPage < FListPageLimit; }

    QRect FPageRect;
    QRect FClientRect;
    QRect FPageStartRect;
    QRect FPageEndRect;
    int FCurrentPage = 0;
    int FNumPages = 0;
    int FListPageLimit = 25;
    bool FCanPrint = true;
    bool FPageValid = true;
    std::unique_ptr<TRptBand> FBndPageStart;
    std::unique_ptr<TRptBand> FBndClient;
    std::unique_ptr<TRptBand> FBndPageEnd;
    TRptLCRLabel* FHeader = nullptr;
    TRptLCRLabel* FFooter = nullptr;
    std::unique_ptr<TFieldEvaluator> FEvaluator;
    TFontList FFontList;
    QFont* FFntDefault = nullptr;
    QFont* FFntHeader = nullptr;
    QFont* FFntFooter = nullptr;
    QFont* FFntTitle = nullptr;
    QFont* FFntSubTitle1 = nullptr;
    QFont* FFntSubTitle2 = nullptr;
    QFont* FFntSubTitle3 = nullptr;
    QFont* FFntBold = nullptr;
    QFont* FFntSmall = nullptr;
    QFont* FFntCourier = nullptr;

protected:
    void DoPrint(const QRect& AOutRect) override;

private:
    // The page, client, page start and page end rectangles of AOutRect.
    void SetPageRects(const QRect& AOutRect, bool ALayout);
    // What the layout of the three bands depends on.
    size_t ContentHash() const;
    // The next output measures again (items were added or cleared).
    void InvalidateLayout() { FLastLayout = {}; }

    // The layout is valid for this output size, resolution and target kind
    // and for items of this content (HashLayout of the three bands).
    struct TLayoutKey {
        QSize Size;
        int PixelsPerInch = 0;
        int Display = -1;
        size_t Content = 0;
        bool operator==(const TLayoutKey&) const = default;
    };
    TLayoutKey FLastLayout;
    int FLayoutCount = 0;
    const IRptTextMetrics* FMetrics = nullptr;
};

// The name of the listing font: "Courier New" where it is installed, else
// the system's fixed-pitch family.
QString RptFixedPitchFamily();

} // namespace korvex
