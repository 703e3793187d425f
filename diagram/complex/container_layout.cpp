#include "diagram/complex/container_layout.h"

#include <algorithm>

namespace korvex {

int AlignListCompare(TAlign Align, const QRect& A, const QRect& B) {
    // Edges as the platform counts them: right and bottom lie after the last pixel.
    switch (Align) {
    case TAlign::alTop:
        return A.top() - B.top();
    case TAlign::alBottom:
        return (B.top() + B.height()) - (A.top() + A.height());
    case TAlign::alLeft:
        return A.left() - B.left();
    case TAlign::alRight:
        return (B.left() + B.width()) - (A.left() + A.width());
    default:
        return 0;
    }
}

std::vector<std::optional<QRect>> ContainerPrintLayout(const QRect& R,
                                                       const std::vector<TAlignItem>& Items,
                                                       const TAlignMeasure& Measure) {
    std::vector<std::optional<QRect>> result(Items.size());
    int left = R.left();
    int top = R.top();
    int right = R.left() + R.width();
    int bottom = R.top() + R.height();
    auto side = [&](TAlign Align) {
        TAlignList list;
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i].Align == Align)
                list.push_back(i);
        std::stable_sort(list.begin(), list.end(), [&](std::size_t A, std::size_t B) {
            return AlignListCompare(Align, Items[A].Bounds, Items[B].Bounds) < 0;
        });
        return list;
    };
    auto measure = [&](std::size_t Index) {
        return Measure(Index, QRect(left, top, right - left, bottom - top));
    };
    auto place = [&](std::size_t Index, int L, int T, int Rt, int B) {
        result[Index] = QRect(L, T, Rt - L, B - T);
    };
    for (std::size_t i : side(TAlign::alTop))
        if (const auto size = measure(i)) {
            place(i, left, top, right, top + size->height());
            top += size->height();
        }
    for (std::size_t i : side(TAlign::alBottom))
        if (const auto size = measure(i)) {
            const int cy = std::min(size->height(), (bottom - top) / 2);
            place(i, left, bottom - cy, right, bottom);
            bottom -= cy;
        }
    for (std::size_t i : side(TAlign::alLeft))
        if (const auto size = measure(i)) {
            place(i, left, top, left + size->width(), bottom);
            left += size->width();
        }
    for (std::size_t i : side(TAlign::alRight))
        if (const auto size = measure(i)) {
            place(i, right - size->width(), top, right, bottom);
            right -= size->width();
        }
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Align == TAlign::alNone || Items[i].Align == TAlign::alClient)
            place(i, left, top, right, bottom);
    return result;
}

THintPlacement PlaceHint(int X, int Y, int BoxWidth, int BoxHeight, int YOfs, int WindowWidth,
                         int ParentClientWidth) {
    THintPlacement p;
    p.Left = X - BoxWidth / 2;
    const int right = X + BoxWidth / 2;
    p.Top = Y - BoxHeight - YOfs;
    p.TipX = WindowWidth / 2;
    if (ParentClientWidth - right < 2) {
        p.TipX += right + 2 - ParentClientWidth;
        p.Left = ParentClientWidth - 2 - WindowWidth;
    }
    if (p.Left < 2) {
        p.TipX -= 2 - p.Left;
        p.Left = 2;
    }
    p.IsUp = true;
    if (p.Top < 2) {
        p.Top = Y;
        p.IsUp = false;
    }
    return p;
}

} // namespace korvex
