#include "diagram/complex/complex_control.h"
#include "diagram/diagrams/diagram.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

namespace korvex {
namespace {

TEST(DiagramOrigin, MarginsInFontUnits) {
    const QRect Out(0, 0, 400, 300); // GDI right 400, bottom 300
    struct {
        const char* Name;
        TDiagramMargins Margins;
        int TW, TH, t;
        int Left, Top, Right, Bottom; // GDI edges
    } const rows[] = {
        // Left 35 + 12; right 14 + 15; top 8 + 8 (7.5 to 8); bottom 16 + 5.
        {"defaults", {}, 7, 16, 5, 47, 16, 371, 279},
        // CharsAtRight 0: 1.5 t; 7.5 rounds to 8, 4.5 to 4 (ties to even), on top too.
        {"no right chars t 5", {5, 0, 0.5f, 1}, 7, 16, 5, 47, 16, 392, 279},
        {"no right chars t 3", {5, 0, 0.5f, 1}, 7, 10, 3, 43, 9, 396, 287},
        {"left edge kept", {-1, 2, 0.5f, 1}, 7, 16, 5, 0, 16, 371, 279},
        {"all edges kept", {-1, -1, -1, -1}, 7, 16, 5, 0, 0, 400, 300},
    };
    for (const auto& row : rows) {
        const QRect O = CalcOrigin(Out, row.Margins, row.TW, row.TH, row.t);
        EXPECT_EQ(O.left(), row.Left) << row.Name;
        EXPECT_EQ(O.top(), row.Top) << row.Name;
        EXPECT_EQ(O.left() + O.width(), row.Right) << row.Name;
        EXPECT_EQ(O.top() + O.height(), row.Bottom) << row.Name;
    }
}

TEST(DiagramOrigin, SettersMarkModifiedOnlyOnChange) {
    TDiagram D;
    EXPECT_EQ(D.size(), QSize(250, 200));
    EXPECT_TRUE(D.Modified());
    D.SetModified(false);
    D.SetCharsAtLeft(5);
    D.SetShowID(false);
    EXPECT_FALSE(D.Modified());
    D.SetLinesOnTop(0.75f);
    EXPECT_TRUE(D.Modified());
    EXPECT_FLOAT_EQ(D.LinesOnTop(), 0.75f);
}

// A diagram with one data object at (60, 50) of user value (1.5, -2.25).
class TOnePointDiagram : public TDiagramWithHint {
public:
    bool FindClickedObject(const QPoint& MousePoint, TMouseClickInfo& Info) override {
        Info.Valid = true;
        Info.Index = 7;
        Info.MousePoint = MousePoint;
        Info.ClosePoint = QPoint(60, 50);
        Info.CloseXUser = 1.5f;
        Info.CloseYUser = -2.25f;
        Info.Handled = HandleClicks;
        return true;
    }
    bool HandleClicks = false;
};

int VisibleInfoWindows(const TDiagramWithHint& D) {
    int n = 0;
    for (qsizetype i = 0; i < D.GhostList().Count(); ++i)
        if (D.GhostList().Items(i) && D.GhostList().Items(i)->isVisible())
            ++n;
    return n;
}

struct ShownDiagram {
    ShownDiagram() {
        D.resize(300, 200);
        D.InfoEnabled = true;
        D.setEnabled(true); // controls start disabled
        D.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
        D.CalcOrigin();
    }
    TOnePointDiagram D;
};

TEST(DiagramWithHint, DoubleClickShowsTheDefaultTextUnlessHandled) {
    ShownDiagram S;
    QTest::mouseDClick(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    ASSERT_TRUE(S.D.HintInfo());
    EXPECT_TRUE(S.D.HintInfo()->isVisible());
    EXPECT_EQ(S.D.HintInfo()->Caption(), QStringLiteral("Set: 7\r1.50 / -2.25"));

    S.D.HandleClicks = true;
    QTest::mouseDClick(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    EXPECT_EQ(VisibleInfoWindows(S.D), 0);
    // Ctrl + left does not ask whether a handler took the click.
    S.D.BtnLeftCtrlEnabled = true;
    QTest::mouseClick(&S.D, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 80));
    EXPECT_EQ(VisibleInfoWindows(S.D), 1);
    // A plain left press hides it again.
    QTest::mousePress(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseRelease(&S.D, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    EXPECT_EQ(VisibleInfoWindows(S.D), 0);
}

TEST(DiagramWithHint, OriginEdgesCountAsInside) {
    ShownDiagram S;
    const QRect O = S.D.Origin();
    const int RightEdge = O.left() + O.width();
    S.D.ShowInfoWindow(RightEdge, O.top() + 10, QStringLiteral("edge"));
    EXPECT_EQ(VisibleInfoWindows(S.D), 1);
    S.D.ShowInfoWindow(RightEdge + 1, O.top() + 10, QStringLiteral("beyond"));
    EXPECT_EQ(VisibleInfoWindows(S.D), 0);
}

TEST(DiagramWithHint, AddedInfoWindowsStandTogetherAndHideTogether) {
    ShownDiagram S;
    int Hidden = 0;
    S.D.OnHideInfoWindow = [&](TBasicControl*) { ++Hidden; };
    const QPoint C = S.D.Origin().center();
    S.D.AddInfoWindow(C.x(), C.y(), QStringLiteral("one"));
    S.D.AddInfoWindow(C.x() + 20, C.y(), QStringLiteral("two"));
    EXPECT_EQ(S.D.GhostList().Count(), 2);
    EXPECT_EQ(VisibleInfoWindows(S.D), 2);
    S.D.HideInfoWindow();
    EXPECT_EQ(VisibleInfoWindows(S.D), 0);
    EXPECT_EQ(Hidden, 1);
}

TEST(DiagramWithHint, CtrlRightClickKeepsTheParentMenuClosed) {
    TComplexControl Parent;
    Parent.resize(320, 220);
    Parent.AddZoomMenu();
    Parent.setEnabled(true);
    auto* D = new TOnePointDiagram;
    D->setParent(&Parent);
    D->resize(300, 200);
    D->InfoEnabled = true;
    D->setEnabled(true);
    D->BtnRightCtrlEnabled = true;
    Parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
    D->CalcOrigin();
    const QPoint P(100, 80);
    QTest::mousePress(D, Qt::RightButton, Qt::ControlModifier, P);
    EXPECT_EQ(VisibleInfoWindows(*D), 1);
    QContextMenuEvent Ctrl(QContextMenuEvent::Mouse, P, D->mapToGlobal(P), Qt::ControlModifier);
    QCoreApplication::sendEvent(D, &Ctrl);
    EXPECT_TRUE(Ctrl.isAccepted());
    EXPECT_FALSE(Parent.PopupMenu()->isVisible());
    QTest::mouseRelease(D, Qt::RightButton, Qt::ControlModifier, P);

    // A plain right click passes the event on to the parent's menu.
    QTest::mousePress(D, Qt::RightButton, Qt::NoModifier, P);
    QContextMenuEvent Plain(QContextMenuEvent::Mouse, P, D->mapToGlobal(P), Qt::NoModifier);
    QCoreApplication::sendEvent(D, &Plain);
    EXPECT_TRUE(Parent.PopupMenu()->isVisible());
    Parent.PopupMenu()->hide();
    QTest::mouseRelease(D, Qt::RightButton, Qt::NoModifier, P);
}

} // namespace
} // namespace korvex
