#pragma once

// The smallest rectangle holding every pixel of an image that is not white
// (a null rectangle for a blank image): what a drawing covered.

#include <QImage>
#include <QRect>

namespace korvex::test {

inline QRect InkBox(const QImage& Image) {
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if ((Image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace korvex::test
