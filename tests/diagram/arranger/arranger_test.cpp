#include "diagram/arranger/arranger.h"
#include "platform/canvas/painter_canvas.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace korvex {
namespace {

// A client that remembers where it was printed.
class TClient : public TComplexControl {
public:
    using TComplexControl::TComplexControl;
    QRect Printed;

protected:
    void DoPaint() override {
        TComplexControl::DoPaint();
        Printed = OutRect();
    }
};

class Arranger : public ::testing::Test {
protected:
    Arranger() {
        Host.resize(400, 300);
        Outer->setGeometry(0, 0, 400, 300);
    }
    TClient* AddClient(TArranger* AParent) {
        auto* client = new TClient(AParent);
        QCoreApplication::processEvents();
        return client;
    }
    QWidget Host;
    TArranger* Outer = new TArranger(&Host);
};

TEST_F(Arranger, StartsWithFourPositionsAndNeverFewerThanItsClients) {
    EXPECT_EQ(Outer->NoOfClients(), 4);
    EXPECT_EQ(Outer->Order(), TArrangeOrder::aoAutoLines);
    Outer->SetNoOfClients(0);
    EXPECT_EQ(Outer->NoOfClients(), 1);
    AddClient(Outer);
    AddClient(Outer);
    AddClient(Outer);
    Outer->SetNoOfClients(0);
    EXPECT_EQ(Outer->NoOfClients(), 3);
    EXPECT_THROW(Outer->PositionRect(3), EArgumentOutOfRange);
}

TEST_F(Arranger, PlacesClientsInTheirPositions) {
    Outer->SetNoOfClients(3);
    TClient* a = AddClient(Outer);
    TClient* b = AddClient(Outer);
    TClient* c = AddClient(Outer);
    EXPECT_EQ(Outer->GetClientIndex(c), 3);
    EXPECT_EQ(Outer->GetClientIndex(nullptr), -1);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(b->geometry(), QRect(200, 0, 200, 150));
    EXPECT_EQ(c->geometry(), QRect(0, 150, 400, 150));
    Outer->PosExchangeClients(a, c);
    EXPECT_EQ(c->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(a->geometry(), QRect(0, 150, 400, 150));
    Outer->PosShiftClients(a, c); // a moves to c's place, c follows
    EXPECT_EQ(Outer->Clients(), (QList<TFocusControl*>{a, c, b}));
}

TEST_F(Arranger, ZoomShowsOneClientAndUnzoomAllAgain) {
    Outer->SetNoOfClients(3);
    TClient* a = AddClient(Outer);
    TClient* b = AddClient(Outer);
    TClient* c = AddClient(Outer);
    int changes = 0;
    Outer->OnZoomChanged = [&](TBasicControl*) { ++changes; };
    b->AddZoomMenu();
    b->MitZoom()->trigger();
    EXPECT_EQ(Outer->ZoomedControl(), b);
    EXPECT_EQ(b->geometry(), QRect(0, 0, 400, 300));
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(c->isHidden());
    EXPECT_TRUE(b->MitZoom()->isChecked());
    b->MitZoom()->trigger();
    EXPECT_FALSE(Outer->Zoomed());
    EXPECT_FALSE(a->isHidden());
    EXPECT_FALSE(c->isHidden());
    EXPECT_EQ(b->geometry(), QRect(200, 0, 200, 150));
    EXPECT_EQ(changes, 2);
}

TEST_F(Arranger, ZoomsAndUnzoomsThroughTheParents) {
    TArrangeCodeArray codes{};
    codes[0] = {2, 1, uint8_t(TArrangeOrder::aoFixCols), 2};
    codes[1] = {2, 0, uint8_t(TArrangeOrder::aoFixLines), 1};
    QList<TFocusControl*> list = {new TClient, new TClient, new TClient};
    const QList<TFocusControl*> all = list;
    Outer->BuildByCodeInsertClients(codes, list);
    EXPECT_TRUE(list.isEmpty());
    auto* nested = dynamic_cast<TArranger*>(Outer->Clients().first());
    ASSERT_NE(nested, nullptr);
    // The nested arranger takes the first two clients, the outer one the third.
    EXPECT_EQ(nested->Clients(), (QList<TFocusControl*>{all[0], all[1]}));
    EXPECT_EQ(Outer->Clients().last(), all[2]);
    EXPECT_EQ(all[1]->geometry(), QRect(0, 150, 200, 150));

    static_cast<TClient*>(all[1])->Zoom();
    EXPECT_EQ(nested->ZoomedControl(), all[1]);
    EXPECT_EQ(Outer->ZoomedControl(), nested);
    EXPECT_TRUE(all[2]->isHidden());
    EXPECT_EQ(all[1]->geometry(), QRect(0, 0, 400, 300));
    static_cast<TClient*>(all[1])->UnZoom();
    EXPECT_FALSE(Outer->Zoomed());
    EXPECT_FALSE(nested->Zoomed());
    EXPECT_FALSE(all[2]->isHidden());
    EXPECT_EQ(all[1]->geometry(), QRect(0, 150, 200, 150));

    TArrangeCodeArray back{};
    EXPECT_EQ(Outer->RecursiveGetCoding(back), 2);
    EXPECT_EQ(back, codes);
    EXPECT_EQ(Outer->RecursiveNoOfClients(), 3);
    EXPECT_EQ(Outer->RecursiveNoOfClientsInUse(), 3);
}

TEST_F(Arranger, BuildsFromCodeTextKeepingItsClients) {
    TClient* a = AddClient(Outer);
    TClient* b = AddClient(Outer);
    Outer->BuildByCodeStrKeepClients(QStringLiteral("01000003"));
    EXPECT_EQ(Outer->NoOfClients(), 3);
    EXPECT_EQ(Outer->Order(), TArrangeOrder::aoAutoLines);
    EXPECT_EQ(Outer->Clients(), (QList<TFocusControl*>{a, b}));
    EXPECT_EQ(b->geometry(), QRect(200, 0, 200, 150));

    // A nesting with two positions in its nested arranger, kept clients
    // going into the nested one first.
    Outer->BuildByCodeStrKeepClients(QStringLiteral("02030102 01010002"));
    ASSERT_EQ(Outer->NoOfArrangers(), 1);
    EXPECT_EQ(Outer->Order(), TArrangeOrder::aoFixCols);
    auto* nested = static_cast<TArranger*>(Outer->Clients().first());
    EXPECT_EQ(nested->Clients(), (QList<TFocusControl*>{a, b}));
    EXPECT_EQ(Outer->RecursiveNoOfClientsInUse(), 2);
}

TEST_F(Arranger, AMalformedCodeTextBuildsTheDefaultLayout) {
    AddClient(Outer);
    AddClient(Outer);
    Outer->SetOrder(TArrangeOrder::aoFixLines);
    const QString texts[] = {QStringLiteral("0100003"), QStringLiteral("01000201"),
                             QStringLiteral("01090003"), QStringLiteral("02000103")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Outer->SetOrder(TArrangeOrder::aoFixLines);
        Outer->BuildByCodeStrKeepClients(text);
        EXPECT_EQ(Outer->NoOfClients(), 2);
        EXPECT_EQ(Outer->NoOfArrangers(), 0);
        EXPECT_EQ(Outer->Order(), TArrangeOrder::aoAutoLines);
        EXPECT_EQ(Outer->Clients().size(), 2);
    }
}

TEST_F(Arranger, RecountsWhenAClientIsDestroyed) {
    Outer->SetNoOfClients(1);
    TClient* a = AddClient(Outer);
    TClient* b = AddClient(Outer);
    AddClient(Outer);
    EXPECT_EQ(Outer->NoOfClients(), 3);
    int orderChanges = 0;
    Outer->OnOrderChanged = [&](TBasicControl*) { ++orderChanges; };
    a->AddZoomMenu();
    a->Zoom();
    ASSERT_TRUE(Outer->Zoomed());
    delete a;
    EXPECT_FALSE(Outer->Zoomed());
    QCoreApplication::processEvents();
    EXPECT_EQ(Outer->NoOfClients(), 2);
    EXPECT_EQ(orderChanges, 1);
    EXPECT_EQ(Outer->GetClientIndex(b), 1);
    EXPECT_FALSE(b->isHidden());
}

TEST_F(Arranger, PrintsEveryClientIntoItsPosition) {
    Outer->SetNoOfClients(3);
    TClient* a = AddClient(Outer);
    TClient* b = AddClient(Outer);
    TImageCanvas image;
    image.SetSize(800, 600);
    TTargetInfo target(tdBitmap, &image, 192);
    target.SetOutRect(QRect(0, 0, 800, 600));
    Outer->Print(&target);
    EXPECT_EQ(a->Printed, QRect(0, 0, 400, 300));
    EXPECT_EQ(b->Printed, QRect(400, 0, 400, 300));
    // The screen positions come back after printing.
    EXPECT_EQ(Outer->PositionRect(2), QRect(0, 150, 400, 150));
    EXPECT_EQ(b->geometry(), QRect(200, 0, 200, 150));

    // With frames shown the empty position is drawn and clients are not printed.
    a->Printed = QRect();
    Outer->SetShowFrames(false);
    image.Image().fill(Qt::white);
    Outer->Print(&target);
    EXPECT_EQ(a->Printed, QRect());
    EXPECT_EQ(image.Image().pixelColor(0, 300), QColor(Qt::darkBlue));
}

TEST_F(Arranger, KillUnusedWindowsFreesEmptyNestedArrangers) {
    TArrangeCodeArray codes{};
    codes[0] = {3, 1, 0, 2};
    codes[1] = {2, 0, 0, 1};
    QList<TFocusControl*> none;
    Outer->BuildByCodeInsertClients(codes, none);
    ASSERT_EQ(Outer->NoOfArrangers(), 1);
    EXPECT_TRUE(Outer->KillUnusedWindows());
    EXPECT_EQ(Outer->NoOfArrangers(), 0);
    EXPECT_EQ(Outer->NoOfClients(), 1);
}

TEST_F(Arranger, EditingFramesReachEveryNestedArranger) {
    TArrangeCodeArray codes{};
    codes[0] = {3, 1, uint8_t(TArrangeOrder::aoColsBigLeft), 2};
    codes[1] = {2, 0, uint8_t(TArrangeOrder::aoFixLines), 1};
    QList<TFocusControl*> list = {new TClient, new TClient};
    Outer->BuildByCodeInsertClients(codes, list);
    auto* nested = static_cast<TArranger*>(Outer->Clients().first());
    Outer->SetEditFrames();
    EXPECT_TRUE(nested->EditFrames());
    // Positions keep 5 pixels from the edges while frames are edited.
    EXPECT_EQ(Outer->PositionRect(0).topLeft(), QPoint(5, 5));
    int clicks = 0;
    Outer->SetOnEnter([&](TBasicControl*) { ++clicks; });
    nested->SetSelected(true);
    QTest::mouseClick(nested, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    Outer->Unselect();
    EXPECT_FALSE(nested->Selected());
    Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    nested->SetSelected(true);
    test::SaveWidgetImage(Host, QStringLiteral("diagram-arranger-edit-frames"));
}

} // namespace
} // namespace korvex
