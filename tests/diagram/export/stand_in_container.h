#pragma once

#include "diagram/export/render_bitmap.h"

#include <QPainter>

#include <map>
#include <stdexcept>

namespace korvex {

// A container stand-in: parts that can be shown and hidden, and a drawing of
// coloured rectangles that records what it was drawn with.
class TStandInContainer : public IExportContainer {
public:
    TStandInContainer() {
        for (TBitmapIncludeOptions p : kContainerParts)
            FVisible[p] = true;
    }
    TBorderStyle BorderStyle() const override { return FBorder; }
    void SetBorderStyle(TBorderStyle Value) override { FBorder = Value; }
    bool PartVisible(TBitmapIncludeOptions Part) const override { return FVisible.at(Part); }
    bool PartPrintable(TBitmapIncludeOptions) const override { return true; }
    void SetPartVisible(TBitmapIncludeOptions Part, bool Value) override { FVisible[Part] = Value; }
    void Print(TTargetInfo& Target) override {
        PrintedWith = GetContainerIncludeOptions(*this);
        PixelsPerInch = Target.PixelsPerInch();
        Monochrome = Target.IsMonochrome();
        OutRect = Target.OutRect();
        if (Fail)
            throw std::runtime_error("drawing failed");
        Target.Canvas()->PaintWith("diagram", [](QPainter& p) {
            for (int i = 0; i < 40; ++i)
                p.fillRect(i * 2, 10, 2, 20, QColor::fromHsv(i * 9, 255, 200));
        });
    }
    bool UpdateAfterClipboard() const override { return true; }
    void Update() override { ++Updates; }

    TBorderStyle FBorder = TBorderStyle::bsRaised;
    std::map<TBitmapIncludeOptions, bool> FVisible;
    bool Fail = false;
    TBitmapOptions PrintedWith = 0xFFFF;
    int PixelsPerInch = 0;
    bool Monochrome = false;
    QRect OutRect;
    int Updates = 0;
};

} // namespace korvex
