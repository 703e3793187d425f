#include "diagram/arranger/arranger.h"
#include "diagram/combi/combi_diagram_2d.h"
#include "diagram/combi/diagram_container.h"
#include "diagram/export/bitmap_res.h"
#include "diagram/legends/label_legend.h"
#include "diagram/legends/legend_control.h"
#include "diagram/planes/multi_graph.h"
#include "diagram/scatter/multi_corr.h"
#include "lib/model/fields/field_evaluator.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/canvas/recording_canvas.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace korvex {
namespace {

// A shown diagram over 0..100 in x and y on the left axis and 0..1000 in y
// on the right one.
struct Shown {
    Shown() {
        D.resize(400, 300);
        D.setEnabled(true);
        D.AxisR().Visible = true;
        D.XUsHi() = 100;
        D.YUsHi() = 100;
        D.AxisR().XUsHi = 100;
        D.AxisR().YUsHi = 1000;
        D.MultiCorr().SetPlanes(1);
        D.MultiCorrR().SetPlanes(1);
        D.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
        D.repaint();
    }
    TCombiDiagram2D D;
};

TEST(CombiDiagram2D, ClickPriorityLeftThenRightThenHandler) {
    Shown S;
    S.D.MultiCorr().GetPlane(1)->StoreDataXY(50, 50);
    S.D.MultiCorrR().GetPlane(1)->StoreDataXY(50, 500); // the same pixel
    S.D.MultiCorrR().GetPlane(1)->StoreDataXY(20, 200);
    int Asked = 0;
    S.D.OnFindClickedObject = [&](TDiagram2D*, TMouseClickInfo& I) {
        ++Asked;
        I.Index = -7;
        return true;
    };
    const QPoint Both = S.D.UserToDisp(50, 50);
    const QPoint RightOnly = S.D.AxisR().UserToDisp(20, 200);
    struct {
        const char* Name;
        QPoint Click;
        bool Right;
        int Index;
        int Asked;
    } const rows[] = {
        {"a left point wins over a right one", Both + QPoint(2, 0), false, 1, 0},
        {"the right point when no left one is near", RightOnly, true, 2, 0},
        {"the handler when no point is near", S.D.UserToDisp(80, 20), true, -7, 1},
    };
    for (const auto& r : rows) {
        Asked = 0;
        TMouseClickInfo I;
        EXPECT_TRUE(S.D.FindClickedObject(r.Click, I)) << r.Name;
        EXPECT_EQ(I.IsRightYAxis, r.Right) << r.Name;
        EXPECT_EQ(I.Index, r.Index) << r.Name;
        EXPECT_EQ(Asked, r.Asked) << r.Name;
    }
    // Outside the drawing region nothing is found and the handler is not asked.
    Asked = 0;
    TMouseClickInfo I;
    EXPECT_FALSE(S.D.FindClickedObject(S.D.AxisL().Origin().topLeft() - QPoint(1, 1), I));
    EXPECT_EQ(Asked, 0);
}

// Points with NaN or an infinite coordinate have no place on the axes: among
// ordinary points they are not drawn (the picture equals that of the ordinary
// points alone, as dots and as a line), and a click where NaN would map finds
// nothing.
TEST(CombiDiagram2D, PointsWithoutAPlaceAreNeitherDrawnNorFound) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<float, float>> Ordinary = {{20, 30}, {50, 70}, {80, 40}};
    const std::vector<std::pair<float, float>> Odd = {{NaN, NaN}, {NaN, 50},  {50, NaN}, {Inf, 50},
                                                      {-Inf, 50}, {50, -Inf}, {Inf, Inf}};
    const auto Picture = [&](bool WithOrdinary, bool WithOdd, Shown& S) {
        TGraphStyle Line = S.D.MultiCorr().GetPlane(1)->GraphStyle();
        Line.SetBarStyle(TBarStyles::bsLine);
        S.D.MultiCorr().SetPlanes(2);
        S.D.MultiCorr().GetPlane(2)->SetGraphStyle(Line);
        for (std::size_t k = 0; k < Ordinary.size(); ++k) {
            for (int Plane : {1, 2}) {
                TSingleCorr& P = *S.D.MultiCorr().GetPlane(Plane);
                if (WithOdd)
                    for (const auto& [x, y] : Odd)
                        P.StoreDataXY(x, y);
                if (WithOrdinary)
                    P.StoreDataXY(Ordinary[k].first, Ordinary[k].second + 10 * (Plane - 1));
            }
        }
        TImageCanvas Image;
        Image.SetSize(400, 300);
        Image.Image().fill(Qt::white);
        TTargetInfo Target(tdBitmap, &Image, 96);
        Target.SetIsMonochrome(false);
        Target.SetOutRect(QRect(0, 0, 400, 300));
        S.D.Print(&Target);
        return Image.Image();
    };
    Shown Plain, Mixed, Empty;
    const QImage Want = Picture(true, false, Plain);
    const QImage Got = Picture(true, true, Mixed);
    test::SaveTestImage(Got, QStringLiteral("combi-nan-points"));
    ASSERT_EQ(Got.size(), Want.size());
    int Differ = 0;
    for (int y = 0; y < Got.height(); ++y)
        for (int x = 0; x < Got.width(); ++x)
            Differ += Got.pixel(x, y) != Want.pixel(x, y);
    EXPECT_EQ(Differ, 0);
    // The ordinary points do show, and the odd ones alone draw nothing.
    const QImage None = Picture(false, true, Empty);
    EXPECT_NE(None, Want);
    EXPECT_EQ(None, Picture(false, false, Empty));

    // NaN maps to the low end of an axis: the lower-left corner of the drawing
    // region, and its left and bottom edges.
    const QRect O = Mixed.D.AxisL().Origin();
    const QPoint Corner(O.left(), O.bottom());
    for (QPoint Click : {Corner, QPoint(O.left(), Mixed.D.UserToDisp(50, 50).y()),
                         QPoint(Mixed.D.UserToDisp(50, 50).x(), O.bottom())}) {
        TMouseClickInfo I;
        EXPECT_FALSE(Mixed.D.FindClickedObject(Click, I)) << Click.x() << " " << Click.y();
        EXPECT_FALSE(I.Valid);
    }
    // The ordinary points are still found, by a click and by their index.
    TMouseClickInfo I;
    EXPECT_TRUE(Mixed.D.FindClickedObject(Mixed.D.UserToDisp(50, 70), I));
    EXPECT_FLOAT_EQ(I.CloseXUser, 50);
    TMouseClickInfo ByIndex;
    EXPECT_TRUE(Mixed.D.MultiCorr().FindIndex2D(1, 16, Mixed.D.AxisL(), ByIndex));
    EXPECT_FALSE(Mixed.D.MultiCorr().FindIndex2D(1, 1, Mixed.D.AxisL(), ByIndex));
}

// Points added after a paint are drawn into the kept picture by the
// incremental paint, which reads only the new records.
TEST(CombiDiagram2D, PaintUpdateDrawsTheNewPoints) {
    Shown S;
    S.D.SetOffScreen(true);
    S.D.SetBkgndColor(bcWhite);
    TSingleCorr& P = *S.D.MultiCorr().GetPlane(1);
    TGraphStyle G = P.GraphStyle();
    G.SetDotStyle(TDotStyles::dsSquare);
    G.Symbol()->Color[bcWhite] = {clRed, clRed, clRed};
    P.SetGraphStyle(G);
    P.StoreDataXY(10, 10);
    S.D.repaint();
    ASSERT_EQ(P.SubStreamInfo().LastIndex, 1);
    const QPoint New = S.D.UserToDisp(70, 40);
    EXPECT_NE(S.D.grab().toImage().pixelColor(New), QColor(Qt::red));
    P.StoreDataXY(70, 40);
    S.D.SetModified(true);
    S.D.PaintUpdate();
    EXPECT_FALSE(S.D.Modified());
    EXPECT_EQ(P.SubStreamInfo().LastIndex, 2);
    QCoreApplication::processEvents();
    const QImage Picture = S.D.grab().toImage();
    test::SaveTestImage(Picture, QStringLiteral("combi-paint-update"));
    EXPECT_EQ(Picture.pixelColor(New), QColor(Qt::red));
    EXPECT_EQ(Picture.pixelColor(S.D.UserToDisp(10, 10)), QColor(Qt::red));
}

TEST(CombiDiagram2D, HintAtAStoredIndexAndZoomFindsTheUsedBins) {
    Shown S;
    S.D.InfoEnabled = true;
    S.D.MultiCorr().GetPlane(1)->StoreCorrData2D({4, 9, 30, 30});
    S.D.SetHintAtIndex(0, 4);
    ASSERT_NE(S.D.HintInfo(), nullptr);
    EXPECT_TRUE(S.D.HintInfo()->isVisible());
    S.D.SetHintAtIndex(0, 5); // not stored
    EXPECT_FALSE(S.D.HintInfo()->isVisible());

    S.D.MultiGraph().Reset(4);
    S.D.MultiGraph().SetPlanes(1);
    TBooleanVector Used(4);
    Used.SetFlag(2, true);
    S.D.MultiGraph().GetPlane(1)->SetDataSimple(TSingleVector(4), Used);
    S.D.MultiGraph().GetPlane(1)->Data()->Used().SetFlag(3, true);
    S.D.ZoomToUserRect({10, 20, 10, 20});
    EXPECT_EQ(S.D.MultiGraph().GetPlane(1)->UsBinHi(), 3);
}

TEST(CombiDiagram2D, HourGlassAboveFiveThousandPoints) {
    for (auto [Left, Right, Shows] :
         {std::tuple{3000, 2001, true}, std::tuple{3000, 2000, false}}) {
        QWidget Host;
        TCombiDiagram2D D(&Host);
        D.ShowHourGlass = true;
        D.MultiCorr().SetPlanes(1);
        D.MultiCorrR().SetPlanes(1);
        for (int k = 0; k < Left; ++k)
            D.MultiCorr().GetPlane(1)->StoreDataXY(float(k % 10), 1);
        for (int k = 0; k < Right; ++k)
            D.MultiCorrR().GetPlane(1)->StoreDataXY(float(k % 10), 2);
        bool During = false;
        D.OnPrePaint = [&](TDiagram2D*) {
            During = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        TRecordingCanvas Rec;
        TTargetInfo T(tdBitmap, &Rec, 96);
        T.SetOutRect(QRect(0, 0, 400, 300));
        D.Print(&T);
        EXPECT_EQ(During, Shows) << Left + Right;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // restored
    }
}

TEST(CombiDiagram2D, APaintFailureIsShownAfterThePaintOncePerContext) {
    dialogs::TScriptedResponder Responder;
    Responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService Scoped(Responder);
    QWidget Host;
    TCombiDiagram2D D(&Host);
    D.MultiCorr().SetPlanes(1);
    D.MultiCorrR().SetPlanes(1);
    D.MultiCorr().GetPlane(1)->StoreDataXY(1, 1);
    D.MultiCorrR().GetPlane(1)->StoreDataXY(2, 2);
    bool Fail = true;
    int LeftPainted = 0;
    D.MultiCorrR().GetPlane(1)->OnPaint = [&] {
        if (Fail)
            throw std::runtime_error("resources");
    };
    D.MultiCorr().GetPlane(1)->OnPaint = [&] { ++LeftPainted; };
    int PostPaints = 0;
    D.OnPostPaint = [&](TDiagram2D*) { ++PostPaints; };
    TRecordingCanvas Rec;
    TTargetInfo T(tdBitmap, &Rec, 96);
    T.SetOutRect(QRect(0, 0, 400, 300));
    D.Print(&T);
    // Nothing inside the paint; the steps after the failed one still ran.
    EXPECT_EQ(Responder.Count(), 0);
    EXPECT_EQ(LeftPainted, 1);
    EXPECT_EQ(PostPaints, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(Responder.Count(), 1);
    EXPECT_EQ(Responder.Last().Text,
              QStringLiteral("An unexpected error occurred while painting (diacom2d: "
                             "FMultiCorrR.Paint).\nMaybe system resources extremely low. Please "
                             "close all other programs and/or decrease complexity of your setup!"));
    EXPECT_EQ(Responder.Last().Type, dialogs::TMsgDlgType::mtError);
    // Failing again: no second box until the step has painted once.
    D.Print(&T);
    QCoreApplication::processEvents();
    EXPECT_EQ(Responder.Count(), 1);
    Fail = false;
    D.Print(&T);
    Fail = true;
    D.Print(&T);
    QCoreApplication::processEvents();
    EXPECT_EQ(Responder.Count(), 2);
}

TEST(DiagramContainer, UndoZoomItemFollowsTheDiagram) {
    QWidget Host;
    TDiagramContainer C(&Host);
    auto* D = new TCombiDiagram2D;
    C.SetDiagram(D);
    EXPECT_EQ(D->parentWidget(), &C);
    EXPECT_EQ(D->Align(), TAlign::alClient);
    C.AddZoomMenu();
    C.AddPropertiesMenu();
    QAction* Undo = C.AddUndoMouseZoomMenu();
    ASSERT_NE(Undo, nullptr);
    EXPECT_EQ(Undo->text(), QStringLiteral("&Undo Mouse Zoom"));
    const QList<QAction*> Items = C.PopupMenu()->actions();
    ASSERT_GE(Items.indexOf(Undo), 1);
    EXPECT_EQ(Items[Items.indexOf(Undo) - 1], C.MitZoom()); // right after the zoom item
    EXPECT_EQ(C.AddUndoMouseZoomMenu(), Undo);

    D->MouseZoomEnabled = false;
    C.DoPopup();
    EXPECT_FALSE(Undo->isVisible());
    D->MouseZoomEnabled = true;
    C.DoPopup();
    EXPECT_TRUE(Undo->isVisible());
    EXPECT_FALSE(Undo->isEnabled()); // nothing to undo
    sComplexUndoZoom = QStringLiteral("Zoom &zurück");
    C.UpdateControlUI();
    EXPECT_EQ(Undo->text(), sComplexUndoZoom);
    sComplexUndoZoom = QStringLiteral("&Undo Mouse Zoom");
}

TEST(DiagramContainer, DropsExchangeOrShiftInTheArranger) {
    QWidget Host;
    Host.resize(400, 300);
    auto* A = new TArranger(&Host);
    A->setGeometry(0, 0, 400, 300);
    A->SetNoOfClients(2);
    auto* First = new TDiagramContainer(A);
    auto* Second = new TDiagramContainer(A);
    QCoreApplication::processEvents();
    ASSERT_EQ(A->Clients(), (QList<TFocusControl*>{First, Second}));
    int Modified = 0;
    Second->OnModified = [&](TBasicControl*) { ++Modified; };
    Second->SetEnableDragDrop(true);
    bool Accept = false;
    Second->OnDragOver(Second, First, 0, 0, TDragState::dsDragMove, Accept);
    EXPECT_TRUE(Accept);
    Second->OnDragOver(Second, Second, 0, 0, TDragState::dsDragMove, Accept);
    EXPECT_FALSE(Accept);
    // On itself, and with no operation: nothing.
    Second->BeginDragPositionExchange();
    Second->OnDragDrop(Second, Second, 0, 0);
    Second->EndDragOperation();
    Second->OnDragDrop(Second, First, 0, 0);
    EXPECT_EQ(A->Clients(), (QList<TFocusControl*>{First, Second}));
    EXPECT_EQ(Modified, 0);
    First->BeginDragPositionExchange();
    Second->OnDragDrop(Second, First, 0, 0);
    EXPECT_EQ(A->Clients(), (QList<TFocusControl*>{Second, First}));
    EXPECT_EQ(Modified, 1);
}

TEST(DiagramContainer, MacroLabelsAndTheHotList) {
    QWidget Host;
    TDiagramContainer C(&Host);
    int Count = 0;
    C.FieldEvaluator().AddFieldHot(QStringLiteral("=[Count]"), QString(),
                                   [&](void*, const QString&) { return QString::number(Count); });
    C.HeaderTop().SetCaption(QStringLiteral("Sets: =[Count]"));
    C.HeaderInfo().SetCaption(QStringLiteral("=[Date]"));
    C.HeaderBot().SetCaption(QStringLiteral("plain"));
    C.Legend().AddLeft(QStringLiteral("first"), nullptr);
    C.Legend().AddLeft(QStringLiteral("=[Count] hits"), nullptr);
    C.InvalidateMacroLabels();
    std::vector<TBasicControl*> Hot;
    for (const auto& P : C.LabelHotList())
        Hot.push_back(P.data());
    EXPECT_EQ(Hot, (std::vector<TBasicControl*>{&C.HeaderTop(), &C.Legend()}));
    C.HeaderTop().SetModified(false);
    C.InvalidateHotMacroLabels();
    EXPECT_TRUE(C.HeaderTop().Modified());
}

// The copies keep using their own container's evaluator: the source may go.
TEST(DiagramContainer, AssignCopiesTheTextsNotTheEvaluator) {
    QWidget Host;
    TDiagramContainer C(&Host);
    {
        TDiagramContainer Source(&Host);
        Source.HeaderTop().SetCaption(QStringLiteral("=[Date] copy"));
        Source.Comment().SetCaption(QStringLiteral("note"));
        Source.Legend().AddLeft(QStringLiteral("entry"), nullptr);
        C.Assign(Source);
    }
    EXPECT_EQ(C.HeaderTop().Caption(), QStringLiteral("=[Date] copy"));
    EXPECT_EQ(C.Comment().Caption(), QStringLiteral("note"));
    EXPECT_EQ(C.Legend().Count(), 1);
    EXPECT_EQ(C.HeaderTop().FieldEvaluator(), &C.FieldEvaluator());
    EXPECT_EQ(C.Legend().FieldEvaluator(), &C.FieldEvaluator());
    C.HeaderTop().show();
    TRecordingCanvas Rec;
    TTargetInfo T(tdBitmap, &Rec, 96);
    T.SetOutRect(QRect(0, 0, 400, 300));
    C.Print(T);
    EXPECT_FALSE(Rec.CallsNamed(QStringLiteral("TextOut")).isEmpty());
}

// With background transparency the picture is cleared to the transparent
// colour and no control paints its background over it: everything but the
// drawn frame, axes, texts and points is transparent in the saved PNG.
TEST(DiagramContainer, TransparentExportLeavesTheBackgroundTransparent) {
    dialogs::TScriptedResponder Responder;
    Responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService Scoped(Responder);
    QWidget Host;
    TDiagramContainer C(&Host);
    C.setGeometry(0, 0, 400, 300);
    auto* D = new TCombiDiagram2D;
    C.SetDiagram(D);
    D->SetUserUnitsX(0, 100, 0.05f);
    D->SetUserUnitsY(0, 100, 0.05f);
    D->MultiCorr().SetPlanes(1);
    for (int k = 0; k < 100; ++k)
        D->MultiCorr().GetPlane(1)->StoreDataXY(float(k), float((k * 37) % 100));
    C.HeaderTop().SetCaption(QStringLiteral("Channel 3"));
    C.HeaderTop().show();
    C.Legend().AddLeft(QStringLiteral("hits"), nullptr);
    C.Legend().show();

    TSaveOptionsImage Options = StartImageOptions;
    Options.SelectedType = vifPNG;
    Options.PNG.Transparency = true;
    TBitmapSizeInfo Size{dimPixels, 96, 1.0f, 400.0f, 300.0f, 4};
    TBitmapRes B;
    B.SetTransparent(true);
    B.SetTransparentColor(TransparentRgb(Options.PNG));
    ASSERT_TRUE(RenderContainerToBitmap(C, Size, GetContainerIncludeOptions(C), B));
    QString Name = test::FreshDir() + QStringLiteral("/transparent.png");
    ASSERT_TRUE(B.SaveAsImageFile(Name, Options));
    const QImage Picture(Name);
    test::SaveTestImage(Picture, QStringLiteral("container-transparent-background"));
    {
        // For the eye: the picture laid over blue shows what is transparent.
        QImage Over(Picture.size(), QImage::Format_RGB32);
        Over.fill(Qt::blue);
        QPainter(&Over).drawImage(0, 0, Picture);
        test::SaveTestImage(Over, QStringLiteral("container-transparent-over-blue"));
    }
    ASSERT_EQ(Picture.size(), QSize(400, 300));
    int Clear = 0, Drawn = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            ++(qAlpha(Picture.pixel(x, y)) == 0 ? Clear : Drawn);
    // Most of the picture is background; the drawing stays opaque.
    EXPECT_GT(Clear, 400 * 300 * 6 / 10);
    EXPECT_GT(Drawn, 2000);
    // The corners, beside the header and the legend, are background; so is
    // most of the plot region between the grid lines and points.
    for (QPoint P : {QPoint(1, 1), QPoint(398, 1), QPoint(1, 298), QPoint(398, 298)})
        EXPECT_EQ(qAlpha(Picture.pixel(P)), 0) << P.x() << " " << P.y();
    const QRect Plot = D->AxisL().Origin().adjusted(4, 4, -4, -4);
    const auto Share = [&](const std::function<bool(QRgb)>& Test, const QImage& I) {
        int n = 0;
        for (int y = Plot.top(); y <= Plot.bottom(); ++y)
            for (int x = Plot.left(); x <= Plot.right(); ++x)
                n += Test(I.pixel(x, y));
        return double(n) / (Plot.width() * Plot.height());
    };
    EXPECT_GT(Share([](QRgb c) { return qAlpha(c) == 0; }, Picture), 0.8);
    // Without the option the background is white again.
    TBitmapRes White;
    ASSERT_TRUE(RenderContainerToBitmap(C, Size, GetContainerIncludeOptions(C), White));
    EXPECT_GT(Share([](QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }, White.Image()), 0.8);
    EXPECT_EQ(White.Image().pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

// A container as the verification reports draw it: a combined diagram with a
// logarithmic x axis and two point sets, header, legend and comment, exported
// at 300 dpi and written as a PNG file.
TEST(DiagramContainer, VerificationStyleContainerAt300DpiToPng) {
    dialogs::TScriptedResponder Responder;
    Responder.SetDefaultAnswer(dialogs::mrOk);
    dialogs::TScopedMessageService Scoped(Responder);
    QWidget Host;
    Host.resize(800, 600);
    TDiagramContainer C(&Host);
    C.setGeometry(0, 0, 800, 600);
    auto* D = new TCombiDiagram2D;
    C.SetDiagram(D);
    D->XScale() = scLog;
    D->SetUserUnitsX(1, 1000, 0);
    D->SetUserUnitsY(0, 100, 0.05f);
    D->SetBkgndColor(bcWhite);
    TMultiCorr& M = D->MultiCorr();
    M.SetPlanes(2);
    const TColor Colors[2] = {clRed, clBlue};
    for (int p = 1; p <= 2; ++p) {
        TGraphStyle G = M.GetPlane(p)->GraphStyle();
        G.Symbol()->Color[bcWhite] = {Colors[p - 1], Colors[p - 1], Colors[p - 1]};
        G.SetDotStyle(p == 1 ? TDotStyles::dsCircle : TDotStyles::dsSquare);
        M.GetPlane(p)->SetGraphStyle(G);
        for (int k = 0; k < 200; ++k) {
            const float x = std::pow(10.0f, float(k) / 70);
            M.GetPlane(p)->StoreDataXY(x, p == 1 ? 20 + float(k % 30) : 60 + float(k % 25));
        }
    }
    C.HeaderTop().SetCaption(QStringLiteral("Channel 3: amplitude against frequency"));
    C.HeaderTop().show();
    C.Legend().AddLeft(QStringLiteral("before"), nullptr);
    C.Legend().AddLeft(QStringLiteral("after"), nullptr);
    C.Legend().GraphStyles().SetStyle(1, M.GetPlane(1)->GraphStyle());
    C.Legend().GraphStyles().SetStyle(2, M.GetPlane(2)->GraphStyle());
    C.Legend().show();
    C.Comment().SetCaption(QStringLiteral("=[Date]"));
    C.Comment().show();

    TBitmapSizeInfo Size{dimMM, 300, 1.0f, 160.0f, 100.0f, 4};
    TBitmapRes B;
    ASSERT_TRUE(RenderContainerToBitmap(C, Size, GetContainerIncludeOptions(C), B));
    EXPECT_EQ(Responder.Count(), 0);
    EXPECT_EQ(B.Width(), 1890); // 160 mm at 300 dpi
    EXPECT_EQ(B.Height(), 1181);
    EXPECT_EQ(B.XPelsPerMeter(), 11811);
    const QString Png =
        test::SaveTestImage(B.Image(), QStringLiteral("container-verification-300dpi"));
    QFile F(Png);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_TRUE(F.read(8).startsWith("\x89PNG"));
    const QImage& I = B.Image();
    int Red = 0, Blue = 0, DarkTop = 0;
    for (int y = 0; y < I.height(); ++y)
        for (int x = 0; x < I.width(); ++x) {
            const QRgb c = I.pixel(x, y) & 0xFFFFFF;
            Red += c == 0xFF0000;
            Blue += c == 0x0000FF;
            if (y < 80 && qGray(c) < 100)
                ++DarkTop;
        }
    EXPECT_GT(Red, 2000);
    EXPECT_GT(Blue, 2000);
    EXPECT_GT(DarkTop, 500); // the header text
    // The parts come back as they were.
    EXPECT_TRUE(C.PartVisible(boHeaderTop));
    EXPECT_FALSE(C.PartVisible(boHeaderInfo));
}

} // namespace
} // namespace korvex
