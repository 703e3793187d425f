#include "diagram/controls/basic_control.h"
#include "diagram/controls/focus_control.h"
#include "diagram/controls/ghost_control.h"
#include "diagram/controls/popup_helpers.h"
#include "platform/canvas/recording_canvas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include <stdexcept>

namespace korvex {
namespace {

// Counts what the control base asks of a derived control.
class TCountingControl : public TBasicControl {
public:
    using TBasicControl::TBasicControl;
    int Paints = 0;
    int BeginPrints = 0;
    bool ModifyDuringPaint = false;
    bool FailInPrint = false;
    QRect Client; // the client rectangle on the target of the last paint

protected:
    void DoPaint() override {
        TBasicControl::DoPaint();
        ++Paints;
        Client = OutRect();
        AdjustClientRect(Client);
        Canvas()->Brush = TBrush{clRed, TBrushStyle::bsSolid};
        Canvas()->FillRect(Client);
        if (ModifyDuringPaint) {
            ModifyDuringPaint = false;
            SetModified(true);
        }
    }
    void BeginPrint(TTargetInfo* ATargetInfo) override {
        ++BeginPrints;
        TBasicControl::BeginPrint(ATargetInfo);
    }
    void DoPrint(const QRect& AOutRect) override {
        if (FailInPrint)
            throw std::runtime_error("paper jam");
        TBasicControl::DoPrint(AOutRect);
    }
};

class BasicControl : public ::testing::Test {
protected:
    void Show() {
        Host.resize(400, 100);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
        QCoreApplication::processEvents();
    }
    QWidget Host;
    TCountingControl* Control = new TCountingControl(&Host);
};

TEST_F(BasicControl, StartsAsTheBaseOfAllControls) {
    EXPECT_EQ(Control->width(), 500);
    EXPECT_EQ(Control->height(), 10);
    EXPECT_TRUE(Control->Modified());
    EXPECT_TRUE(Control->Printable());
    EXPECT_TRUE(Control->PaintBkgnd());
    EXPECT_FALSE(Control->OffScreen());
    EXPECT_FALSE(Control->isEnabled());
    EXPECT_EQ(Control->BorderStyle(), TBorderStyle::bsRaised);
    EXPECT_EQ(Control->TargetDisplay(), tdScreen);
    EXPECT_EQ(Control->font().pointSize(), 8);
    // Measured outside a paint event: the canvas measures without a painter.
    EXPECT_GT(Control->TextHeight(), Control->TextHeightList() - 1);
    EXPECT_GT(Control->TextWidth(), 0);
}

TEST_F(BasicControl, OffScreenPaintsOncePerChange) {
    Control->SetOffScreen(true);
    Control->setGeometry(0, 0, 200, 40);
    Show();
    ASSERT_EQ(Control->Paints, 1);
    // Nothing changed: the kept image is copied, nothing is drawn.
    Control->repaint();
    EXPECT_EQ(Control->Paints, 1);
    EXPECT_TRUE(Control->PaintSkipped());
    const QImage shown = Control->grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 20), QColor(Qt::red));
    // A new size makes the image again and draws once.
    Control->resize(300, 50);
    QCoreApplication::processEvents();
    Control->repaint();
    Control->repaint();
    EXPECT_EQ(Control->Paints, 2);
    EXPECT_EQ(Control->OutRect(), QRect(0, 0, 300, 50));
}

TEST_F(BasicControl, ModifiedDuringPaintAsksForAnotherPaint) {
    Control->SetOffScreen(true);
    Control->setGeometry(0, 0, 200, 40);
    Show();
    const int before = Control->Paints;
    Control->ModifyDuringPaint = true;
    Control->ModifyAndInvalidate();
    Control->repaint();
    EXPECT_EQ(Control->Paints, before + 1);
    EXPECT_TRUE(Control->ModifiedWhilePainting());
    EXPECT_TRUE(Control->Modified()); // the content is still due
    Control->repaint();
    EXPECT_EQ(Control->Paints, before + 2);
    EXPECT_FALSE(Control->ModifiedWhilePainting());
    EXPECT_FALSE(Control->Modified());
}

TEST_F(BasicControl, DirectPaintingDrawsEveryTime) {
    Control->setGeometry(0, 0, 200, 40);
    Show();
    const int before = Control->Paints;
    Control->repaint();
    Control->repaint();
    EXPECT_EQ(Control->Paints, before + 2);
    // A double map on a directly painted control changes nothing visible.
    Control->SetDoubleMap(true);
    EXPECT_FALSE(Control->OffScreen());
    Control->repaint();
    EXPECT_EQ(Control->grab().toImage().pixelColor(100, 20), QColor(Qt::red));
}

TEST_F(BasicControl, DoubleMapDrawsTheOverlayOverTheKeptContent) {
    int overlays = 0;
    Control->OnPaintDoubleMap = [&](TBasicControl* Sender) {
        ++overlays;
        Sender->Canvas()->SetPixel(10, 10, clBlue);
    };
    Control->SetOffScreen(true);
    Control->SetDoubleMap(true);
    Control->setGeometry(0, 0, 200, 40);
    Show();
    const int paints = Control->Paints;
    const int before = overlays;
    Control->repaint();
    EXPECT_EQ(Control->Paints, paints);
    EXPECT_EQ(overlays, before + 1);
    const QImage shown = Control->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(11, 10), QColor(Qt::red));
}

TEST_F(BasicControl, PrintOnlyBorderAndInsetAppearOnPaperOnly) {
    Control->SetBorderStyle(TBorderStyle::bsPrintOnly);
    Control->setGeometry(0, 0, 200, 40);
    QRect client(0, 0, 200, 40);
    Control->AdjustClientRect(client);
    EXPECT_EQ(client, QRect(0, 0, 200, 40)); // no space lost on the screen

    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 600);
    printer.SetOutRect(QRect(100, 100, 1000, 200));
    Control->Print(&printer);
    EXPECT_EQ(Control->Client, QRect(104, 104, 992, 192)); // 2/300 inch at 600 dpi
    EXPECT_EQ(paper.CallsNamed(QStringLiteral("LineTo")).size(), 4);
    // Paper gets no background fill; the only fill is the control's own.
    const QList<TCanvasCall> fills = paper.CallsNamed(QStringLiteral("FillRect"));
    ASSERT_EQ(fills.size(), 1);
    EXPECT_EQ(fills[0].Color, clRed);
    EXPECT_FALSE(Control->Printing());
    EXPECT_EQ(Control->TargetDisplay(), tdScreen);
}

TEST_F(BasicControl, PrintOfAHiddenOrUnprintableControlDoesNothing) {
    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 300);
    printer.SetOutRect(QRect(0, 0, 100, 100));
    Control->hide();
    Control->Print(&printer);
    Control->show();
    Control->SetPrintable(false);
    Control->Print(&printer);
    Control->SetPrintable(true);
    Control->Print(nullptr);
    EXPECT_EQ(Control->BeginPrints, 0);
    EXPECT_EQ(Control->Paints, 0);
    EXPECT_TRUE(paper.Calls.isEmpty());
}

TEST_F(BasicControl, AnErrorInDoPrintLeavesTheScreenTarget) {
    auto* child = new TCountingControl(Control);
    Control->FailInPrint = true;
    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 300);
    EXPECT_THROW(Control->Print(&printer), std::runtime_error);
    EXPECT_FALSE(Control->Printing());
    EXPECT_FALSE(child->Printing());
    EXPECT_EQ(child->BeginPrints, 1); // children are printed with their parent
    EXPECT_EQ(Control->TargetInfo()->TargetDisplay(), tdScreen);
    EXPECT_EQ(child->TargetInfo()->TargetDisplay(), tdScreen);
}

TEST_F(BasicControl, ColoursFollowTargetAndScheme) {
    Control->SetBkgndColor(bcWhite);
    Control->setGeometry(0, 0, 200, 40);
    Show();
    EXPECT_EQ(Control->colWorkSpace(), clWhite);
    EXPECT_EQ(Control->colAxis3DRear(), clBtnShadow);
    Control->SetBkgndColor(bcBlack);
    Control->ModifyAndInvalidate();
    Control->repaint();
    EXPECT_EQ(Control->colWorkSpace(), clBlack);
    EXPECT_EQ(Control->colAxis(), clWhite);
    EXPECT_EQ(Control->colAxis3DFront(), clYellow);
    EXPECT_EQ(Control->colAxis3DRear(), clNavy);
    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 300);
    Control->Print(&printer);
    EXPECT_EQ(printer.BkgndColor(), bcWhite);
    EXPECT_EQ(Control->colWorkSpace(), clWhite);
    EXPECT_EQ(Control->colAxis(), clBlack);
}

// Draws an increment into the kept image outside the paint event.
class TIncrementControl : public TCountingControl {
public:
    using TCountingControl::TCountingControl;
    void PaintUpdate() override {
        TCountingControl::PaintUpdate();
        {
            TCanvasLock lock(*Canvas());
            Canvas()->SetPixel(5, 5, clBlue);
        }
        update();
    }
};

TEST(PaintUpdate, AnIncrementIsShownWithoutDrawingAgain) {
    QWidget host;
    host.resize(220, 60);
    auto* control = new TIncrementControl(&host);
    control->setGeometry(0, 0, 200, 40);
    control->SetOffScreen(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    const int paints = control->Paints;
    control->PaintUpdate();
    control->repaint();
    EXPECT_EQ(control->Paints, paints);
    const QImage shown = control->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(6, 5), QColor(Qt::red));
}

TEST(BasicControlText, CenterTextOutWritesARedNoticeAndRestoresTheFont) {
    QWidget host;
    TCountingControl control(&host);
    control.OnPaint = [](TBasicControl* Sender) {
        Sender->CenterTextOut(QStringLiteral("No data"));
    };
    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 300);
    printer.SetOutRect(QRect(0, 0, 1000, 400));
    control.Print(&printer);
    const QList<TCanvasCall> texts = paper.CallsNamed(QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Color, clRed);
    EXPECT_EQ(paper.Font().pixelSize(), 33); // 8 points at 300 dpi again
    QFont notice(control.font());
    notice.setPixelSize(50); // 12 points at 300 dpi
    notice.setBold(true);
    notice.setItalic(true);
    notice.setUnderline(true);
    const QFontMetrics metrics(notice);
    const int width = metrics.horizontalAdvance(QStringLiteral("No data"));
    EXPECT_EQ(texts[0].Args[0], (1000 - width) / 2);
    EXPECT_EQ(texts[0].Args[1], (400 - metrics.ascent() - metrics.descent()) / 2);
}

TEST(PopupHelpers, ItemsSeparatorsAndCaptions) {
    QMenu menu;
    QAction action(QStringLiteral("Copy"));
    EXPECT_EQ(AddPopupMenuItem(&menu, &action), &action);
    QAction* separator = AddPopupMenuItem(&menu, nullptr);
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->text(), QStringLiteral("-"));
    EXPECT_EQ(menu.actions().size(), 2);
    SetMenuItemCaption(&action, QStringLiteral("Copy picture"));
    SetMenuItemCaption(nullptr, QStringLiteral("ignored"));
    EXPECT_EQ(action.text(), QStringLiteral("Copy picture"));
    EXPECT_TRUE(AssignToClipboard(nullptr));
}

TEST(GhostList, OverlaysThatFreeThemselvesLeaveTheList) {
    QWidget host;
    TGhostList list;
    auto* kept = new TGhostControl(&host);
    auto* freed = new TGhostControl(&host);
    freed->SetFreeOnHide(true);
    list.Add(kept);
    list.Add(freed);
    EXPECT_FALSE(kept->Visible());
    EXPECT_TRUE(kept->AutoSize());
    EXPECT_EQ(kept->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(list.FindGhostByClass<TGhostControl>(), kept);
    list.ParentChanged(); // hides both; the second frees itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.Items(1), nullptr);
    list.HideAll();
    list.InvalidateAll();
    list.KillAndClear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(host.findChildren<TGhostControl*>().isEmpty());
}

TEST(FocusControl, HelpGoesToTheEnclosingFocusControl) {
    struct THelpful : TFocusControl {
        bool DoHelp() override { return true; }
    } outer;
    auto* inner = new TFocusControl(&outer);
    EXPECT_TRUE(inner->DoHelp());
    EXPECT_FALSE(TFocusControl().DoHelp());
}

TEST(FocusPanel, SpaceClicksIt) {
    TFocusPanel panel;
    int clicks = 0;
    panel.OnClick = [&] { ++clicks; };
    panel.resize(60, 30);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.setFocus();
    ASSERT_TRUE(panel.hasFocus());
    QTest::keyClick(&panel, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 15), QColor(Qt::black)); // the outer focus frame
    EXPECT_EQ(shown.pixelColor(4, 15), QColor(Qt::white));
}

} // namespace
} // namespace korvex
