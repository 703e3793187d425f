#include "diagram/diagrams/axis_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>
#include <vector>

namespace korvex {

namespace {

struct TCursorArt {
    int Number;
    const char* Name;
    QPoint HotSpot;
    // Strokes on a 32 x 32 picture; drawn white and wide, then black and thin,
    // so that the cursor shows on dark and light plots alike.
    std::function<void(QPainter&)> Draw;
};

void Cross(QPainter& P) {
    P.drawLine(0, 15, 10, 15);
    P.drawLine(20, 15, 30, 15);
    P.drawLine(15, 0, 15, 10);
    P.drawLine(15, 20, 15, 30);
}

void Arrow(QPainter& P) {
    P.drawPolygon(QPolygon({{1, 1}, {1, 17}, {5, 13}, {8, 20}, {11, 19}, {8, 12}, {13, 12}}));
}

void FourWay(QPainter& P) {
    P.drawLine(15, 3, 15, 27);
    P.drawLine(3, 15, 27, 15);
    P.drawPolyline(QPolygon({{11, 7}, {15, 3}, {19, 7}}));
    P.drawPolyline(QPolygon({{11, 23}, {15, 27}, {19, 23}}));
    P.drawPolyline(QPolygon({{7, 11}, {3, 15}, {7, 19}}));
    P.drawPolyline(QPolygon({{23, 11}, {27, 15}, {23, 19}}));
}

const std::vector<TCursorArt>& Art() {
    static const std::vector<TCursorArt> Table = {
        {crMagnify,
         "CURSOR_MAGNIFY",
         {11, 11},
         [](QPainter& P) {
             P.drawEllipse(QPoint(11, 11), 8, 8);
             P.drawLine(17, 17, 28, 28);
             P.drawLine(7, 11, 15, 11);
             P.drawLine(11, 7, 11, 15);
         }},
        {crHandMove,
         "CURSOR_HANDMOVE",
         {15, 15},
         [](QPainter& P) {
             P.drawRoundedRect(QRect(8, 14, 16, 13), 4, 4);
             for (int x : {9, 13, 17, 21})
                 P.drawLine(x + 1, 14, x + 1, 5);
             P.drawLine(8, 20, 3, 15);
         }},
        {crRectangle,
         "CURSOR_RECTANGLE",
         {15, 15},
         [](QPainter& P) {
             Cross(P);
             P.drawRect(19, 19, 10, 8);
         }},
        {crEllipse,
         "CURSOR_ELLIPSE",
         {15, 15},
         [](QPainter& P) {
             Cross(P);
             P.drawEllipse(QRect(19, 19, 11, 8));
         }},
        {crMove, "CURSOR_MOVE", {15, 15}, FourWay},
        {crRotate,
         "CURSOR_ROTATE",
         {15, 15},
         [](QPainter& P) {
             P.drawArc(QRect(5, 5, 20, 20), 90 * 16, 270 * 16);
             P.drawPolyline(QPolygon({{15, 1}, {19, 5}, {15, 9}}));
         }},
        {crVertex,
         "CURSOR_VERTEX",
         {15, 15},
         [](QPainter& P) {
             Cross(P);
             P.drawRect(12, 12, 6, 6);
         }},
        {crDragCopy,
         "CURSOR_DRAGCOPY",
         {1, 1},
         [](QPainter& P) {
             Arrow(P);
             P.drawRect(17, 17, 12, 12);
             P.drawLine(20, 23, 26, 23);
             P.drawLine(23, 20, 23, 26);
         }},
    };
    return Table;
}

QCursor MakeCursor(const TCursorArt& A) {
    QPixmap Picture(32, 32);
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Qt::white, 3));
    A.Draw(P);
    P.setPen(QPen(Qt::black, 1));
    A.Draw(P);
    P.end();
    return QCursor(Picture, A.HotSpot.x(), A.HotSpot.y());
}

} // namespace

QCursor ScreenCursor(int Number) {
    static const std::map<int, QCursor> Cursors = [] {
        std::map<int, QCursor> Result;
        for (const TCursorArt& A : Art())
            Result.emplace(A.Number, MakeCursor(A));
        return Result;
    }();
    const auto Found = Cursors.find(Number);
    return Found == Cursors.end() ? QCursor(Qt::ArrowCursor) : Found->second;
}

QString ScreenCursorName(int Number) {
    for (const TCursorArt& A : Art())
        if (A.Number == Number)
            return QString::fromLatin1(A.Name);
    return {};
}

} // namespace korvex
