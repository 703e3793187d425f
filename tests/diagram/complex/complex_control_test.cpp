#include "diagram/complex/complex_control.h"
#include "diagram/complex/control_container.h"
#include "diagram/complex/hint_info.h"
#include "platform/canvas/painter_canvas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace korvex {
namespace {

QStringList TopCaptions(const TComplexControl& Control) {
    QStringList result;
    for (const QAction* item : Control.PopupMenu()->actions())
        result << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return result;
}

TEST(ComplexControlMenu, CopySubMenuFollowsZoomWhateverCameBetween) {
    TComplexControl control;
    control.AddZoomMenu();
    control.AddMenuItemEx(QStringLiteral("Scale..."), nullptr, nullptr);
    control.AddPropertiesMenu();
    control.AddCopyASCIIClipboard();
    control.AddCopyBitmapClipboard();
    EXPECT_EQ(TopCaptions(control),
              (QStringList{"&Zoom", "&Copy", "Scale...", "-", "&Properties..."}));
    ASSERT_NE(control.MitCopy()->menu(), nullptr);
    QStringList copyItems;
    for (const QAction* item : control.MitCopy()->menu()->actions())
        copyItems << item->text();
    EXPECT_EQ(copyItems, (QStringList{"as Text to Clipboard", "as Bitmap to Clipboard/File..."}));
}

TEST(ComplexControlMenu, SeparatorsOnlyBetweenItems) {
    TComplexControl control;
    EXPECT_EQ(control.AddSrvPropertiesMenu(), nullptr);
    control.AddPropertiesMenu();
    // A second call re-applies the caption only.
    sComplexProperties = QStringLiteral("&Settings...");
    control.AddPropertiesMenu();
    sComplexProperties = QStringLiteral("&Properties...");
    ASSERT_NE(control.AddSrvPropertiesMenu(), nullptr);
    control.AddZoomMenu();
    EXPECT_EQ(TopCaptions(control),
              (QStringList{"&Settings...", "Processor Properties", "-", "&Zoom"}));
    control.UpdateControlUI();
    EXPECT_EQ(control.MitProperties()->text(), "&Properties...");
}

TEST(ComplexControlMenu, HidingDeleteHidesOnlyASeparatorBeforeIt) {
    TComplexControl withSeparator;
    withSeparator.AddZoomMenu();
    withSeparator.SetEnableDelete(true);
    QList<QAction*> items = withSeparator.PopupMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    withSeparator.SetEnableDelete(false);
    EXPECT_FALSE(items[1]->isVisible());
    EXPECT_FALSE(items[2]->isVisible());
    EXPECT_TRUE(items[0]->isVisible());

    TComplexControl plain;
    plain.AddDeleteMenu(); // first item: no separator
    plain.AddMenuItemEx(QStringLiteral("Other"), nullptr, nullptr);
    EXPECT_TRUE(plain.EnableDelete());
    // Re-order so that a plain item stands before delete.
    plain.PopupMenu()->insertAction(plain.MitDelete(), plain.PopupMenu()->actions().last());
    plain.SetEnableDelete(false);
    EXPECT_FALSE(plain.MitDelete()->isVisible());
    EXPECT_TRUE(plain.PopupMenu()->actions().first()->isVisible());
}

TEST(ComplexControlMenu, CopyItemsFireTheirEvents) {
    TComplexControl control;
    QStringList fired;
    control.OnTxtClipbrdClick = [&](TBasicControl*) { fired << "text"; };
    control.OnBmpClipbrdClick = [&](TBasicControl*) { fired << "bitmap"; };
    control.AddCopyASCIIClipboard()->trigger();
    control.AddCopyBitmapClipboard()->trigger();
    control.AddCopyASCIILine()->trigger(); // no handler: nothing
    EXPECT_EQ(fired, (QStringList{"text", "bitmap"}));
}

// A parent that really zooms one client.
class TZoomingParent : public TComplexControl {
public:
    using TComplexControl::TComplexControl;
    TFocusControl* Zoomed = nullptr;
    bool CanClientZoom(TFocusControl* AControl) override { return AControl != Zoomed; }
    bool IsClientZoomed(TFocusControl* AControl) override { return AControl == Zoomed; }
    void ZoomClient(TFocusControl* AControl) override { Zoomed = AControl; }
    void UnZoomClient() override { Zoomed = nullptr; }
};

TEST(ComplexControlZoom, ZoomIsAskedOfTheParentAndShownByTheItem) {
    TZoomingParent parent;
    auto* middle = new TComplexControl(&parent);
    auto* client = new TComplexControl(middle);
    client->AddZoomMenu();
    // The plain complex control in between passes the request up as its own.
    client->MitZoom()->trigger();
    EXPECT_EQ(parent.Zoomed, middle);
    EXPECT_TRUE(client->MitZoom()->isChecked());
    client->UpdateItems();
    EXPECT_TRUE(client->MitZoom()->isEnabled());
    client->MitZoom()->trigger();
    EXPECT_EQ(parent.Zoomed, nullptr);
    EXPECT_FALSE(client->MitZoom()->isChecked());

    TComplexControl orphan;
    orphan.AddZoomMenu();
    orphan.UpdateItems();
    EXPECT_FALSE(orphan.MitZoom()->isEnabled());
}

// A child of fixed natural size that remembers where it was printed.
class TSizedChild : public TBasicControl {
public:
    TSizedChild(QWidget* AOwner, TAlign AAlign, QSize ANatural, TColor AColor)
        : TBasicControl(AOwner), FNatural(ANatural), FColor(AColor) {
        SetAlign(AAlign);
        SetAutoSize(true);
        SetBorderStyle(TBorderStyle::bsNone);
    }
    bool GetAlignExtents(QSize& ASize) override {
        if (!TBasicControl::GetAlignExtents(ASize))
            return false;
        ASize = FNatural;
        return true;
    }
    QRect Printed;

protected:
    void DoPaint() override {
        TBasicControl::DoPaint();
        Printed = OutRect();
        Canvas()->Brush = TBrush{FColor, TBrushStyle::bsSolid};
        Canvas()->FillRect(OutRect());
    }

private:
    QSize FNatural;
    TColor FColor;
};

TEST(ControlContainer, PrintsTheClientChildBelowTheTopChild) {
    QWidget host; // a window never shown: its children count as visible
    TControlContainer& container = *new TControlContainer(&host);
    container.SetBorderStyle(TBorderStyle::bsNone);
    auto* top = new TSizedChild(&container, TAlign::alTop, QSize(10, 30), clRed);
    auto* client = new TSizedChild(&container, TAlign::alClient, QSize(10, 10), clBlue);
    TImageCanvas image;
    image.SetSize(200, 100);
    image.Image().fill(Qt::white);
    TTargetInfo target(tdBitmap, &image, 96);
    target.SetOutRect(QRect(0, 0, 200, 100));
    container.Print(&target);
    EXPECT_EQ(top->Printed, QRect(0, 0, 200, 30));
    EXPECT_EQ(client->Printed, QRect(0, 30, 200, 70));
    EXPECT_EQ(image.Image().pixelColor(100, 10), QColor(Qt::red));
    EXPECT_EQ(image.Image().pixelColor(100, 80), QColor(Qt::blue));
    EXPECT_FALSE(top->Printing());
}

TEST(ControlContainer, AlignsItsChildrenOnTheScreen) {
    TControlContainer container;
    container.SetBorderStyle(TBorderStyle::bsNone);
    auto* left = new TSizedChild(&container, TAlign::alLeft, QSize(40, 10), clRed);
    left->SetAutoSize(false);
    left->resize(40, 5);
    auto* client = new TSizedChild(&container, TAlign::alClient, QSize(10, 10), clBlue);
    container.resize(300, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(left->geometry(), QRect(0, 0, 40, 120));
    EXPECT_EQ(client->geometry(), QRect(40, 0, 260, 120));
}

// Counts the tools being shown and hidden.
class TToolContainer : public TControlContainer {
public:
    using TControlContainer::TControlContainer;
    QStringList Calls;
    void ShowTools() override {
        Calls << "show";
        TControlContainer::ShowTools();
    }
    void HideTools() override {
        Calls << "hide";
        TControlContainer::HideTools();
    }
};

TEST(ControlContainer, ShowsToolsAfterTheFocusChangeCompleted) {
    QWidget host;
    auto* container = new TToolContainer(&host);
    auto* other = new TFocusControl(&host);
    other->setEnabled(true);
    container->SetToolsOnEnter(true);
    EXPECT_EQ(container->focusPolicy(), Qt::StrongFocus);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    container->setFocus();
    EXPECT_TRUE(container->Calls.isEmpty()); // queued, not yet shown
    QCoreApplication::processEvents();
    EXPECT_TRUE(container->ToolsVisible());
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(container->Calls, (QStringList{"show", "hide"}));
    EXPECT_FALSE(container->ToolsVisible());
}

TEST(HintInfo, NearTheTopEdgeShowsBelowThePoint) {
    QWidget host;
    host.resize(300, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* hint = new THintInfo(&host);
    hint->ShowInfo(150, 5, QStringLiteral("Channel 3\nAmplitude 62 dB"));
    EXPECT_EQ(hint->Lines().size(), 2);
    EXPECT_FALSE(hint->IsUp());
    EXPECT_EQ(hint->y(), 5);
    EXPECT_EQ(hint->height(), hint->TextBox().height() + hint->YOfs());
    hint->ShowInfo(295, 150, QStringLiteral("right edge"));
    EXPECT_TRUE(hint->IsUp());
    EXPECT_EQ(hint->x() + hint->width(), 298);
    // The arrow stays over the point (within the rounding of an odd width).
    EXPECT_NEAR(hint->x() + hint->Arrow().x(), 295, 1);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// A board whose hooked children accept drops from each other.
class TDragBoard : public TComplexControl {
public:
    using TComplexControl::TComplexControl;
    QList<TBasicControl*> Dropped;
    int Overs = 0;

protected:
    void DoDragOver(TBasicControl*, TBasicControl* Source, int, int, TDragState,
                    bool& Accept) override {
        ++Overs;
        Accept = Source != nullptr;
    }
    void DoDragDrop(TBasicControl* Sender, TBasicControl*, int, int) override {
        Dropped.append(Sender);
    }
};

class ComplexControlDrag : public ::testing::Test {
protected:
    ComplexControlDrag() {
        Board->setGeometry(0, 0, 300, 100);
        Source->setGeometry(0, 0, 100, 100);
        Target->setGeometry(200, 0, 100, 100);
        for (TComplexControl* control : {static_cast<TComplexControl*>(Board), Source, Target})
            control->setEnabled(true);
        Board->HookDragEvents(Board);
        Source->SetEnableDragDrop(true);
        Board->show();
    }
    void Send(QEvent::Type AType, QPoint ALocal, Qt::MouseButton AButton,
              Qt::MouseButtons AButtons) {
        const QPoint global = Source->mapToGlobal(ALocal);
        QMouseEvent event(AType, QPointF(ALocal), QPointF(global), AButton, AButtons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Source, &event);
    }
    TDragBoard* Board = new TDragBoard;
    TComplexControl* Source = new TComplexControl(Board);
    TComplexControl* Target = new TComplexControl(Board);

public:
    ~ComplexControlDrag() override { delete Board; }
};

TEST_F(ComplexControlDrag, LeftButtonAloneDragsPastTheThresholdAndDrops) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Board));
    Send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(51, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Source->Dragging()); // within the threshold
    Send(QEvent::MouseMove, QPoint(250, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Source->Dragging());
    EXPECT_GT(Board->Overs, 0);
    Send(QEvent::MouseButtonRelease, QPoint(250, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Board->Dropped, (QList<TBasicControl*>{Target}));
}

TEST_F(ComplexControlDrag, AnotherButtonStateEndsTheDragWithoutADrop) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Board));
    Send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(250, 50), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(Source->Dragging());
    Send(QEvent::MouseMove, QPoint(260, 50), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(Source->Dragging());
    Send(QEvent::MouseButtonRelease, QPoint(260, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Board->Dropped.isEmpty());
}

} // namespace
} // namespace korvex
