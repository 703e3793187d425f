#include "lib/dataflow/ui/tree_pictures.h"

#include <QPainter>
#include <QPolygon>

namespace korvex {

namespace {

constexpr int kSize = 16;

void DrawAxes(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(2, 1, 2, 13);
    p.drawLine(2, 13, 14, 13);
}

} // namespace

QImage DrawTreePicture(int AIndex) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (AIndex == 0)
        AIndex = tpDS_PRI;
    switch (AIndex) {
    case tpDS_PRI: // a file drum
        p.setPen(QColor(0, 64, 128));
        p.setBrush(QColor(80, 150, 220));
        p.drawRect(3, 4, 10, 9);
        p.drawEllipse(3, 1, 10, 5);
        p.drawEllipse(3, 10, 10, 5);
        break;
    case tpDV_Diagram2D:
        DrawAxes(p);
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawPolyline(QPolygon({QPoint(3, 11), QPoint(6, 7), QPoint(9, 9), QPoint(13, 3)}));
        break;
    case tpDV_Diagram3D:
        DrawAxes(p);
        p.drawLine(2, 13, 8, 8);
        p.setPen(QColor(0, 128, 0));
        p.drawPolyline(QPolygon({QPoint(5, 6), QPoint(9, 3), QPoint(13, 6)}));
        break;
    case tpDV_Transient:
        p.setPen(QPen(QColor(0, 0, 160), 1));
        p.drawPolyline(QPolygon({QPoint(1, 8), QPoint(3, 3), QPoint(5, 13), QPoint(7, 5), QPoint(9, 11),
                                 QPoint(11, 7), QPoint(14, 8)}));
        break;
    case tpDV_Listing:
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(4, y, 11, y);
        break;
    case tpDP_Location:
        p.setPen(QColor(160, 0, 0));
        p.drawEllipse(3, 3, 9, 9);
        p.drawLine(7, 0, 7, 15);
        p.drawLine(0, 7, 15, 7);
        break;
    case tpDP_Cluster:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 0, 128));
        for (QPoint c : {QPoint(4, 4), QPoint(7, 6), QPoint(5, 9), QPoint(11, 10), QPoint(12, 12), QPoint(10, 13)})
            p.drawEllipse(c, 1, 1);
        break;
    case tpDP_Filter: // a funnel
        p.setPen(Qt::black);
        p.setBrush(QColor(230, 180, 0));
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(14, 2), QPoint(9, 8), QPoint(9, 14), QPoint(6, 12), QPoint(6, 8)}));
        break;
    case tpDP_Polygon:
        p.setPen(QColor(0, 100, 0));
        p.setBrush(QColor(120, 200, 120));
        p.drawPolygon(QPolygon({QPoint(2, 10), QPoint(6, 2), QPoint(13, 5), QPoint(12, 13), QPoint(5, 14)}));
        break;
    case tpDP_User:
    case tpDP_UserICSE:
    case tpDP_UserECP: { // a person; the variants differ in colour
        const QColor colour = AIndex == tpDP_User ? QColor(0, 90, 170)
                              : AIndex == tpDP_UserICSE ? QColor(170, 90, 0) : QColor(0, 140, 100);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(3, 8, 10, 7, 3, 3);
        break;
    }
    case tpDP_Image:
        p.setPen(Qt::black);
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(60, 140, 60));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}));
        break;
    case tpDD_Alarm: // a warning triangle
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 60, 0));
        p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(14, 14), QPoint(1, 14)}));
        p.setPen(Qt::white);
        p.drawLine(7, 5, 7, 10);
        p.drawPoint(7, 12);
        break;
    case tpDP_Grading:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 160, 0));
        p.drawRect(2, 10, 3, 4);
        p.setBrush(QColor(230, 200, 0));
        p.drawRect(6, 6, 3, 8);
        p.setBrush(QColor(220, 0, 0));
        p.drawRect(10, 2, 3, 12);
        break;
    case tpLibrary: // books
        p.setPen(Qt::black);
        p.setBrush(QColor(150, 60, 30));
        p.drawRect(2, 3, 3, 11);
        p.setBrush(QColor(30, 90, 150));
        p.drawRect(6, 2, 3, 12);
        p.setBrush(QColor(40, 130, 40));
        p.drawRect(10, 4, 3, 10);
        break;
    case tpEditStructure: // a small tree
        p.setPen(Qt::black);
        p.setBrush(QColor(80, 150, 220));
        p.drawRect(1, 1, 4, 4);
        p.drawRect(9, 6, 4, 4);
        p.drawRect(9, 11, 4, 4);
        p.drawLine(3, 5, 3, 13);
        p.drawLine(3, 8, 9, 8);
        p.drawLine(3, 13, 9, 13);
        break;
    case tpStdPageTab:
        p.setPen(Qt::black);
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(2, 1, 5, 3);
        break;
    case tpStdProperties: { // a cog
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawLine(7, 0, 7, 15);
        p.drawLine(0, 7, 15, 7);
        p.drawLine(2, 2, 13, 13);
        p.drawLine(2, 13, 13, 2);
        p.setBrush(QColor(160, 160, 160));
        p.drawEllipse(3, 3, 9, 9);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 3, 3);
        break;
    }
    default: break;
    }
    p.end();
    return image;
}

const QList<QIcon>& TreeImageList() {
    static const QList<QIcon> list = [] {
        QList<QIcon> result;
        for (int i = 0; i < TreePictureCount; ++i)
            result.append(QIcon(QPixmap::fromImage(DrawTreePicture(i))));
        return result;
    }();
    return list;
}

QIcon TreePicture(int AIndex) {
    const QList<QIcon>& list = TreeImageList();
    return AIndex >= 0 && AIndex < list.size() ? list.at(AIndex) : QIcon();
}

} // namespace korvex
