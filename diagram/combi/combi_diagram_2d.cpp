#include "diagram/combi/combi_diagram_2d.h"

#include "diagram/planes/multi_graph.h"
#include "diagram/scatter/multi_corr.h"
#include "lib/ui/parts/widgets/hdc_tools.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/canvas/canvas.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace korvex {

QString sCombiPaintErrorStart = QStringLiteral("An unexpected error occurred while painting (");
QString sCombiPaintErrorEnd = QStringLiteral(").");
QString sCombiPaintErrorHint =
    QStringLiteral("Maybe system resources extremely low. "
                   "Please close all other programs and/or decrease complexity of your setup!");

QString CombiPaintErrorText(const QString& AContext) {
    return sCombiPaintErrorStart + AContext + sCombiPaintErrorEnd + QLatin1Char('\n') +
           sCombiPaintErrorHint;
}

namespace {

// The hourglass for the lifetime of the guard, also when painting fails.
class THourGlass {
public:
    explicit THourGlass(bool AShow) : FShown(AShow) {
        if (FShown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~THourGlass() {
        if (FShown)
            QApplication::restoreOverrideCursor();
    }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;

private:
    bool FShown;
};

} // namespace

TCombiDiagram2D::TCombiDiagram2D(QWidget* AOwner)
    : TDiagram2D(AOwner), FMultiGraphL(std::make_unique<TMultiGraph>()),
      FMultiGraphR(std::make_unique<TMultiGraph>()),
      FMultiCorrL(std::make_unique<TMultiCorr>(cor2D)),
      FMultiCorrR(std::make_unique<TMultiCorr>(cor2D)) {}

TCombiDiagram2D::~TCombiDiagram2D() = default;

void TCombiDiagram2D::Assign(TCombiDiagram2D& Source) {
    if (&Source == this)
        return;
    AxisL().Assign(&Source.AxisL(), false);
    AxisR().Assign(&Source.AxisR(), false);
    FMultiCorrL->Assign(*Source.FMultiCorrL);
    FMultiCorrR->Assign(*Source.FMultiCorrR);
    AxisL().RealizeWorld();
    AxisR().RealizeWorld();
    ModifyAndInvalidate();
}

bool TCombiDiagram2D::FlushFileBuffers() {
    const bool Left = FMultiCorrL->FlushFileBuffers();
    const bool Right = FMultiCorrR->FlushFileBuffers();
    return Left && Right;
}

void TCombiDiagram2D::SetHintAtIndex(int APlane, int AIndex) {
    if (!InfoEnabled)
        return;
    TMouseClickInfo Info;
    if (FMultiCorrL->FindIndex2D(APlane, AIndex, AxisL(), Info))
        ShowInfoWindow(Info.ClosePoint.x(), Info.ClosePoint.y(), GetInfoText(Info));
    else
        HideInfoWindow();
}

bool TCombiDiagram2D::FindClickedObject(const QPoint& MousePoint, TMouseClickInfo& Info) {
    if (!AxisL().IsDispPointInOrigin(MousePoint))
        return false;
    Info.MinDistPixels = float(MouseNearPixels);
    Info.MousePoint = MousePoint;
    Info.IsRightYAxis = false;
    bool Found = FMultiCorrL->FindClosestPoint2D(AxisL(), Info);
    if (!Found && FMultiCorrR->Planes() > 0) {
        Info.MousePoint = MousePoint;
        Info.IsRightYAxis = true;
        Found = FMultiCorrR->FindClosestPoint2D(AxisR(), Info);
    }
    if (!Found && OnFindClickedObject)
        Found = OnFindClickedObject(this, Info);
    return Found;
}

void TCombiDiagram2D::ZoomToUserRect(const TUserRect& ARect) {
    TDiagram2D::ZoomToUserRect(ARect);
    FMultiGraphL->FindUsedBins();
    FMultiGraphR->FindUsedBins();
}

void TCombiDiagram2D::DoPrePaint() {
    if (OnPrePaint)
        OnPrePaint(this);
}

void TCombiDiagram2D::DoPostPaint() {
    if (OnPostPaint)
        OnPostPaint(this);
}

void TCombiDiagram2D::Guarded(const QString& AContext, const std::function<void()>& AStep) {
    try {
        AStep();
        FFailedContexts.erase(AContext);
        return;
    } catch (...) {
        // Whatever the step threw, painting goes on with the next step.
    }
    if (!FFailedContexts.insert(AContext).second)
        return;
    // A message box inside the paint event would let the window paint again
    // while the box is up: the message waits until the paint has ended.
    FPendingMessages << CombiPaintErrorText(AContext);
    if (FPendingMessages.size() == 1)
        QTimer::singleShot(0, this, [this] { ShowPaintFailures(); });
}

void TCombiDiagram2D::ShowPaintFailures() {
    const QStringList Messages = std::exchange(FPendingMessages, {});
    for (const QString& M : Messages)
        LocalMessageDlg(M, dialogs::TMsgDlgType::mtError,
                        dialogs::TMsgDlgButtons{dialogs::TMsgDlgBtn::mbOK}, 0);
}

void TCombiDiagram2D::PaintGraphs(const char* ASuffix) {
    if (FMultiGraphL->DataValid())
        Guarded(QStringLiteral("diacom2d: FMultiGraphL.") + QLatin1String(ASuffix),
                [this] { FMultiGraphL->Paint2D(AxisL()); });
    if (FMultiGraphR->DataValid())
        Guarded(QStringLiteral("diacom2d: FMultiGraphR.") + QLatin1String(ASuffix),
                [this] { FMultiGraphR->Paint2D(AxisR()); });
}

void TCombiDiagram2D::PaintScatter(bool AllPoints, bool AGuarded) {
    TCorrPaintInfo Info{TargetInfo(), colWorkSpace(), &AxisL(), nullptr, AllPoints, Processing};
    const auto Step = [&](TMultiCorr& List, TAxis2D& Axis, const QString& Context) {
        if (List.GetCount() <= 0)
            return;
        Info.Axis2D = &Axis;
        if (AGuarded)
            Guarded(Context, [&] { List.Paint2D(Info); });
        else
            List.Paint2D(Info);
    };
    Step(*FMultiCorrL, AxisL(), QStringLiteral("diacom2d: FMultiCorrL.Paint"));
    Step(*FMultiCorrR, AxisR(), QStringLiteral("diacom2d: FMultiCorrR.Paint"));
}

void TCombiDiagram2D::DoPaint() {
    const int Points = FMultiCorrL->GetCount() + FMultiCorrR->GetCount();
    THourGlass HourGlass(ShowHourGlass && Points > HourGlassPoints);
    TDiagram2D::DoPaint();
    if (PaintSkipped())
        return;
    DoPrePaint();
    PaintGraphs("Paint");
    PaintScatter(true, true);
    DoPostPaint();
}

void TCombiDiagram2D::PaintUpdate() {
    if (!Modified() || !IsDiagramVisible(this) || !AxisL().Valid())
        return;
    TDiagram2D::PaintUpdate();
    if (Modified() && Canvas()) {
        TCanvasLock Lock(*Canvas());
        if (Canvas()->CanDraw()) {
            DoPrePaint();
            PaintGraphs("PaintUpdate");
            PaintScatter(false, false);
            DoPostPaint();
        }
        update();
    }
    SetModified(false);
}

} // namespace korvex
