#pragma once

// Drawing a diagram container into a bitmap for the picture export, with chosen
// parts of the container left out.

#include "diagram/controls/target_info.h"
#include "diagram/export/bitmap_res.h"
#include "diagram/export/image_options.h"

#include <functional>

namespace korvex {

class TCanvas;
class TPainterCanvas;

// What the picture export needs of a diagram container.
class IExportContainer {
public:
    virtual ~IExportContainer() = default;
    virtual TBorderStyle BorderStyle() const = 0;
    virtual void SetBorderStyle(TBorderStyle Value) = 0;
    // The parts boHeaderTop .. boLegend (boFrame and boDiagram are no parts).
    virtual bool PartVisible(TBitmapIncludeOptions Part) const = 0;
    virtual bool PartPrintable(TBitmapIncludeOptions Part) const = 0;
    virtual void SetPartVisible(TBitmapIncludeOptions Part, bool Value) = 0;
    // Lays out the children for the target and draws them.
    virtual void Print(TTargetInfo& Target) = 0;
    // The container wants an update after clipboard operations.
    virtual bool UpdateAfterClipboard() const { return false; }
    virtual void Update() {}
};

// The seven parts in the order the export treats them.
extern const TBitmapIncludeOptions kContainerParts[7];

// boFrame for a border, and each visible part.
TBitmapOptions GetContainerIncludeOptions(const IExportContainer& AContainer);
void ApplyIncludeOptions(IExportContainer& AContainer, TBitmapOptions AOptions);

// Shows the image-creation error box.
void ShowImageCreationError();

// A drawing of the 16- and 256-colour rows (1 and 2) reduced to its palette by
// octree quantisation; a transparent bitmap keeps its colour exact.
void ReduceBitmapColors(TBitmapRes& ABitmap, int Row);

// Draws the container into ABitmap at the size, resolution, font scale and
// colour depth of ASizeInfo. False (after the image-creation error box) when
// the bitmap cannot be made or the drawing fails; the container's parts and
// border are restored in every case.
bool RenderContainerToBitmap(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions, TBitmapRes& ABitmap);

// The steps of RenderContainerToBitmap, which the recorded drawing
// (recorded_bitmap.h) shares. The size of the bitmap of ASizeInfo in pixels,
// empty when it has none.
QSize ExportBitmapSize(const TBitmapSizeInfo& ASizeInfo);
// The bitmap of ASizeInfo: pixel format, size and resolution
// (std::bad_alloc when it cannot be made).
void PrepareExportBitmap(const TBitmapSizeInfo& ASizeInfo, TBitmapRes& ABitmap);
// Clears ABitmap to its background, binds ACanvas to it for ADraw and
// reduces the colours afterwards.
void PaintExportBitmap(TBitmapRes& ABitmap, const TBitmapSizeInfo& ASizeInfo,
                       TPainterCanvas& ACanvas, const std::function<void()>& ADraw);
// Draws AContainer with the parts of AIncludeOptions on ACanvas, for a
// bitmap of ASize of that kind.
void PrintContainerForBitmap(IExportContainer& AContainer, const TBitmapSizeInfo& ASizeInfo,
                             TBitmapOptions AIncludeOptions, QSize ASize, bool AMonochrome,
                             bool ATransparent, TCanvas& ACanvas);
// Gives the container back its parts and border when it goes.
class TContainerExportState {
public:
    explicit TContainerExportState(IExportContainer& AContainer);
    ~TContainerExportState();
    TContainerExportState(const TContainerExportState&) = delete;
    TContainerExportState& operator=(const TContainerExportState&) = delete;

private:
    IExportContainer& FContainer;
    TBorderStyle FBorder;
    TBitmapOptions FPrevious;
};

} // namespace korvex
