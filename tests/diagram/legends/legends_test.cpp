#include "diagram/complex/control_container.h"
#include "diagram/legends/label_legend.h"
#include "diagram/legends/legend_control.h"
#include "diagram/styles/curve_colors.h"
#include "lib/model/fields/field_evaluator.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <stdexcept>

namespace korvex {
namespace {

// A 96-dpi bitmap target: sizes are measured as on paper, without a window.
class TBitmapTarget {
public:
    TBitmapTarget(int Width, int Height) : Target(tdBitmap, &Image, 96) {
        Image.SetSize(Width, Height);
        Image.Image().fill(Qt::white);
        Target.SetIsMonochrome(false);
        Target.SetOutRect(QRect(0, 0, Width, Height));
    }
    TImageCanvas Image;
    TTargetInfo Target;
};

TEST(LabelLegend, ANewLabelShowsItsClassName) {
    QWidget host;
    TLabelLegend* label = new TLabelLegend(&host);
    EXPECT_EQ(label->Caption(), "TLabelLegend");
    EXPECT_TRUE(label->AutoSize());
    EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(label->BorderStyle(), TBorderStyle::bsNone);
}

TEST(LabelLegend, MeasuresItsTextWithTheMargins) {
    QWidget host;
    TLabelLegend* label = new TLabelLegend(&host);
    TBitmapTarget bitmap(400, 200);
    // The same font on the same target gives the reference numbers.
    TTargetInfo& t = bitmap.Target;
    t.AdaptFont(label->font());
    const int avg = t.TextWidth();
    const int th = t.TextMetrics().tmHeight + t.TextMetrics().tmDescent;

    QSize size;
    label->SetCaption(QString());
    ASSERT_TRUE(label->GetPrintAlignExtents(&t, size));
    EXPECT_EQ(size, QSize(avg, th));

    label->SetCaption(QStringLiteral("Hits over time"));
    label->SetFrameTopLines(0.5f);
    label->SetFrameBotLines(0.5f);
    QRect text(avg, 0, 400 - 2 * avg, 200);
    t.Canvas()->DrawText(QStringLiteral("Hits over time"), text,
                         DT_LEFT | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    ASSERT_TRUE(label->GetPrintAlignExtents(&t, size));
    const int half = int(std::nearbyint(th * 0.5));
    EXPECT_EQ(size, QSize(text.width() + 2 * avg, text.height() + 2 * half));

    // Turned by 90 degrees it stands one line wide and the text long.
    label->SetOrientation(TTextOrientation::toRot_90);
    ASSERT_TRUE(label->GetPrintAlignExtents(&t, size));
    EXPECT_EQ(size, QSize(th + 2 * avg,
                          t.Canvas()->TextWidth(QStringLiteral("Hits over time")) + 2 * half));
}

TEST(LabelLegend, FillsMacroFieldsAtDrawingTime) {
    QWidget host;
    TLabelLegend* label = new TLabelLegend(&host);
    auto evaluator = TFieldEvaluator::Create();
    evaluator->AddField(QStringLiteral("=[Channel]"), QString(), QStringLiteral("Channel 12"));
    label->SetCaption(QStringLiteral("=[Channel]"));
    label->SetFieldEvaluator(evaluator.get());
    // Turned, the label is as high as its filled text is long.
    label->SetOrientation(TTextOrientation::toRot_270);
    TBitmapTarget bitmap(400, 100);
    bitmap.Target.AdaptFont(label->font());
    QSize size;
    ASSERT_TRUE(label->GetPrintAlignExtents(&bitmap.Target, size));
    EXPECT_EQ(size.height(), bitmap.Target.Canvas()->TextWidth(QStringLiteral("Channel 12")));
    EXPECT_EQ(label->Caption(), "=[Channel]");
}

// Sets entry n's curve colours and symbol.
void StyleEntry(TLegendControl& Legend, int n, TDotStyles Dot, TBarStyles Bar) {
    TGraphStyle* style = Legend.GraphStyles().Style(n);
    style->SetDotStyle(Dot);
    style->SetBarStyle(Bar);
    GetDefaultCurveColors(n, style->Line()->Color);
    GetDefaultCurveColors(n, style->Symbol()->Color);
    style->Line()->PenWidth = 3;
}

// Fills its output rectangle and remembers it: the rest that a container
// leaves after its aligned children.
class TRecorder : public TBasicControl {
public:
    TRecorder(QWidget* AOwner, TColor AColor) : TBasicControl(AOwner), FColor(AColor) {
        SetAlign(TAlign::alClient);
        SetBorderStyle(TBorderStyle::bsSingle);
    }
    QRect Printed;

protected:
    void DoPaint() override {
        TBasicControl::DoPaint();
        Printed = OutRect();
        QRect r = OutRect();
        AdjustClientRect(r);
        Canvas()->Brush = TBrush{FColor, TBrushStyle::bsSolid};
        Canvas()->FillRect(r);
    }

private:
    TColor FColor;
};

// A container with a legend on top and a recorder below it.
struct TLegendFixture {
    TLegendFixture() {
        Container->SetBorderStyle(TBorderStyle::bsNone);
        Legend->SetAlign(TAlign::alTop);
        Legend->SetBorderStyle(TBorderStyle::bsNone);
    }
    // The legend's height when printed into a bitmap of that width.
    int PrintedHeight(int Width) {
        TBitmapTarget bitmap(Width, 300);
        Container->Print(&bitmap.Target);
        LineHeight = bitmap.Target.TextMetrics().tmHeight;
        return Rest->Printed.top();
    }
    QWidget Host;
    TControlContainer* Container = new TControlContainer(&Host);
    TLegendControl* Legend = new TLegendControl(Container);
    TRecorder* Rest = new TRecorder(Container, clYellow);
    int LineHeight = 0;
};

TEST(LegendControl, FlowsItsRowsIntoTheWidthItIsGiven) {
    TLegendFixture f;
    for (const char* text : {"Ch 1", "Ch 2", "Ch 3"})
        f.Legend->AddLeft(QString::fromLatin1(text), nullptr);
    f.Legend->AddRight(QStringLiteral("Sum"), nullptr);
    f.Legend->SetHeader(QStringLiteral("Channels"));
    f.Legend->SetFrameTopLines(0.5f);
    f.Legend->SetFrameBotLines(0.5f);
    // Header, one row of entries, half a line above and below.
    const int wide = f.PrintedHeight(800);
    EXPECT_EQ(wide, 3 * f.LineHeight);
    // Too narrow for two entries: header, four rows, the margins.
    const int narrow = f.PrintedHeight(70);
    EXPECT_EQ(narrow, 6 * f.LineHeight);
    EXPECT_EQ(f.Legend->Info(3).FGrIndex, 4);
    EXPECT_TRUE(f.Legend->Info(3).FIsRight);
    EXPECT_EQ(GetLegendLine(f.Legend, 4), "Sum");
    EXPECT_EQ(GetLegendLine(f.Legend, 5), "");
}

TEST(LegendControl, AFieldThatCannotBeFilledEndsTheEntries) {
    TLegendFixture f;
    auto evaluator = TFieldEvaluator::Create();
    evaluator->AddField(QStringLiteral("=[Name]"), QString(),
                        [](void* AObject, const QString&) -> QString {
                            if (!AObject)
                                throw std::runtime_error("no channel");
                            return *static_cast<QString*>(AObject);
                        });
    QString first = QStringLiteral("Ch 1");
    f.Legend->SetFieldEvaluator(evaluator.get());
    f.Legend->AddLeft(QStringLiteral("=[Name]"), &first);
    f.Legend->AddLeft(QStringLiteral("=[Name]"), nullptr);
    f.Legend->AddLeft(QStringLiteral("=[Name]"), &first);
    // Only the first entry is left: one row, also when too narrow for two.
    EXPECT_EQ(f.PrintedHeight(70), f.LineHeight);
}

TEST(LegendControl, InASideColumnIsCentredVertically) {
    for (const TAlign align : {TAlign::alLeft, TAlign::alRight}) {
        SCOPED_TRACE(align == TAlign::alLeft ? "left" : "right");
        TLegendFixture f;
        f.Legend->SetAlign(align);
        f.Legend->AddLeft(QStringLiteral("A"), nullptr);
        f.Legend->AddLeft(QStringLiteral("B"), nullptr);
        TRecordingCanvas canvas;
        TTargetInfo target(tdBitmap, &canvas, 96);
        target.SetOutRect(QRect(0, 0, 400, 300));
        f.Container->Print(&target);
        const int th = f.Legend->LegendTextHeight();
        const int sw = f.Legend->SymbolWidth();
        const int avg = target.TextWidth();
        const int dist = std::max(1, avg / 2);
        // The column is the legend's natural width beside the rest.
        const int left = align == TAlign::alLeft ? 0 : f.Rest->Printed.right() + 1;
        QList<TCanvasCall> texts;
        for (const TCanvasCall& call : canvas.CallsNamed(QStringLiteral("TextOut")))
            if (call.Text == "A" || call.Text == "B")
                texts.append(call);
        ASSERT_EQ(texts.size(), 2) << canvas.Lines().join('\n').toStdString();
        // One entry per row, both rows centred in the height of 300.
        EXPECT_EQ(texts[0].Args[1], (300 - 2 * th) / 2);
        EXPECT_EQ(texts[1].Args[1], (300 - 2 * th) / 2 + th);
        // On the right the left margin (one character and the distance) is gone.
        const int margin = align == TAlign::alLeft ? avg + dist : 0;
        EXPECT_EQ(texts[0].Args[0], left + margin + sw + dist);
    }
}

TEST(LegendControl, MathSymbolTexts) {
    EXPECT_EQ(MathSymbolText(TMathSymbol::msNone), "");
    EXPECT_EQ(MathSymbolText(TMathSymbol::msGreaterEqual), QString(QChar(0x2265)));
    EXPECT_EQ(MathSymbolText(TMathSymbol::msLowerEqual), QString(QChar(0x2264)));
}

// A window of nested containers: header on top, a legend at the bottom, a
// turned axis title on the left, and inside an inner container with its own
// header, a side legend on the right and the diagram area.
struct TNestedWindow {
    TNestedWindow() {
        Host.resize(640, 400);
        Outer->setGeometry(0, 0, 640, 400);
        Outer->SetBorderStyle(TBorderStyle::bsRaised);
        auto* header = new TLabelLegend(Outer);
        header->SetAlign(TAlign::alTop);
        header->SetAlignment(Qt::AlignHCenter);
        header->SetCaption(QStringLiteral("Amplitude distribution"));
        header->SetAddOnTextRight(QStringLiteral("Page 1"));
        header->SetFrameTopLines(0.5f);
        BottomLegend->SetAlign(TAlign::alBottom);
        BottomLegend->SetBorderStyle(TBorderStyle::bsNone);
        BottomLegend->SetMathSymbol(TMathSymbol::msGreaterEqual);
        const char* left[] = {"Ch 1 40 dB", "Ch 2 45 dB", "Ch 3 50 dB"};
        for (int i = 0; i < 3; ++i) {
            BottomLegend->AddLeft(QString::fromLatin1(left[i]), nullptr);
            StyleEntry(*BottomLegend, i + 1, i == 2 ? TDotStyles::dsNone : TDotStyles::dsSquare,
                       i == 2 ? TBarStyles::bsBars : TBarStyles::bsLine);
        }
        for (int i = 0; i < 2; ++i) {
            BottomLegend->AddRight(i == 0 ? QStringLiteral("Sum") : QStringLiteral("Mean"),
                                   nullptr);
            StyleEntry(*BottomLegend, i + 4, TDotStyles::dsTriUp, TBarStyles::bsLine);
        }
        auto* axis = new TLabelLegend(Outer);
        axis->SetAlign(TAlign::alLeft);
        axis->SetAlignment(Qt::AlignHCenter);
        axis->SetOrientation(TTextOrientation::toRot_90);
        axis->SetCaption(QStringLiteral("Hits"));
        Inner->SetAlign(TAlign::alClient);
        Inner->SetBorderStyle(TBorderStyle::bsSingle);
        auto* innerHeader = new TLabelLegend(Inner);
        innerHeader->SetAlign(TAlign::alTop);
        innerHeader->SetCaption(QStringLiteral("Channel group A"));
        SideLegend->SetAlign(TAlign::alRight);
        SideLegend->SetBorderStyle(TBorderStyle::bsNone);
        SideLegend->SetHeader(QStringLiteral("Classes"));
        for (int i = 0; i < 2; ++i) {
            SideLegend->AddLeft(i == 0 ? QStringLiteral("Class 1") : QStringLiteral("Class 2"),
                                nullptr);
            StyleEntry(*SideLegend, i + 1, TDotStyles::dsCircle, TBarStyles::bsLine);
        }
        Diagram = new TRecorder(Inner, clBlack);
    }
    QWidget Host;
    TControlContainer* Outer = new TControlContainer(&Host);
    TLegendControl* BottomLegend = new TLegendControl(Outer);
    TControlContainer* Inner = new TControlContainer(Outer);
    TLegendControl* SideLegend = new TLegendControl(Inner);
    TRecorder* Diagram = nullptr;
};

bool HasColour(const QImage& Image, const QRect& Area, QColor Colour) {
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Image.pixelColor(x, y) == Colour)
                return true;
    return false;
}

TEST(NestedContainers, RenderWithTheirLegendsIntoABitmap) {
    TNestedWindow w;
    TBitmapTarget bitmap(640, 400);
    w.Outer->Print(&bitmap.Target);
    const QImage& image = bitmap.Image.Image();
    test::SaveTestImage(image, QStringLiteral("diagram-nested-containers"));
    // The diagram area lies inside the inner container, left of the side
    // legend and below both headers; the bottom legend below it.
    const QRect diagram = w.Diagram->Printed;
    EXPECT_GT(diagram.top(), 20);
    EXPECT_LT(diagram.right(), 600);
    EXPECT_GT(diagram.left(), 10);
    EXPECT_EQ(image.pixelColor(diagram.center()), QColor(Qt::black));
    const QRect below(0, diagram.bottom() + 2, 640, 400 - diagram.bottom() - 4);
    // The samples of the bottom legend in the first curve colours.
    TColorInfo first;
    GetDefaultCurveColors(1, first);
    EXPECT_TRUE(HasColour(image, below, ToQColor(first[bcWhite].ColPen)));
    const QRect side(diagram.right() + 2, diagram.top(), 640 - diagram.right() - 8,
                     diagram.height());
    EXPECT_TRUE(HasColour(image, side, ToQColor(first[bcWhite].ColPen)));
    EXPECT_FALSE(w.Outer->Printing());
}

TEST(NestedContainers, LayOutTheSameWindowOnTheScreen) {
    TNestedWindow w;
    w.Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Host));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Inside the outer border of one pixel.
    EXPECT_EQ(w.Inner->geometry().right() + 1, w.Outer->width() - 1);
    EXPECT_GT(w.Diagram->width(), 300);
    EXPECT_GT(w.BottomLegend->height(), 0);
    EXPECT_EQ(w.BottomLegend->geometry().bottom() + 1, w.Outer->height() - 1);
    test::SaveWidgetImage(w.Host, QStringLiteral("diagram-nested-containers-screen"));
}

} // namespace
} // namespace korvex
