// The picture export in two steps (a recording of the container's drawing,
// drawn into a bitmap later) against the direct one: a recording gives the
// direct export's picture, pixel for pixel, or is refused and the container is
// drawn directly.

#include "diagram/combi/combi_diagram_2d.h"
#include "diagram/combi/diagram_container.h"
#include "diagram/controls/pixel_formats.h"
#include "diagram/export/recorded_bitmap.h"
#include "diagram/export/render_bitmap.h"
#include "diagram/legends/label_legend.h"
#include "diagram/scatter/multi_corr.h"
#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <optional>

namespace korvex {
namespace {

// The container drawn through an isotropic mapping of its target at half its
// size, the way a page is drawn scaled into a smaller picture.
class THalfSizeContainer : public IExportContainer {
public:
    explicit THalfSizeContainer(TDiagramContainer& AContainer) : FContainer(AContainer) {}
    TBorderStyle BorderStyle() const override { return FContainer.BorderStyle(); }
    void SetBorderStyle(TBorderStyle Value) override { FContainer.SetBorderStyle(Value); }
    bool PartVisible(TBitmapIncludeOptions Part) const override {
        return FContainer.PartVisible(Part);
    }
    bool PartPrintable(TBitmapIncludeOptions Part) const override {
        return FContainer.PartPrintable(Part);
    }
    void SetPartVisible(TBitmapIncludeOptions Part, bool Value) override {
        FContainer.SetPartVisible(Part, Value);
    }
    void Print(TTargetInfo& Target) override {
        Target.SetWindowViewPort(2, 2, 1, 1);
        FContainer.Print(Target);
    }
    bool UpdateAfterClipboard() const override { return FContainer.UpdateAfterClipboard(); }
    void Update() override { FContainer.Update(); }

private:
    TDiagramContainer& FContainer;
};

// A diagram container as the reports export it: a diagram of points with a
// header label above it.
struct TContainerRig {
    dialogs::TScriptedResponder Boxes;
    const dialogs::TScopedMessageService Service{Boxes};
    QWidget Host;
    TDiagramContainer* Container = new TDiagramContainer(&Host);

    TContainerRig() {
        Boxes.SetDefaultAnswer(dialogs::mrOk);
        Host.resize(480, 180);
        Container->setGeometry(0, 0, 480, 180);
        auto* diagram = new TCombiDiagram2D;
        Container->SetDiagram(diagram);
        diagram->SetBkgndColor(bcWhite);
        diagram->SetUserUnitsX(0, 100, 0.05f);
        diagram->SetUserUnitsY(0, 100, 0.05f);
        diagram->MultiCorr().SetPlanes(1);
        for (int k = 0; k < 40; ++k)
            diagram->MultiCorr().GetPlane(1)->StoreDataXY(float(k * 2.5), float((k * 37) % 100));
        Container->HeaderTop().SetCaption(QStringLiteral("Channel 3: amplitude"));
        Container->HeaderTop().show();
    }
};

const TBitmapSizeInfo PictureSize{dimMM, 300, 1.0f, 40.0f, 15.0f, GetPixelFormatIndex(pf24bit)};

QImage DirectPicture(IExportContainer& AContainer) {
    TBitmapRes bitmap;
    EXPECT_TRUE(RenderContainerToBitmap(AContainer, PictureSize,
                                        GetContainerIncludeOptions(AContainer), bitmap));
    return bitmap.Image();
}

// The recording's picture; none when the drawing was not recorded.
std::optional<QImage> RecordedPicture(IExportContainer& AContainer) {
    TRecordedBitmap recording;
    if (!recording.Record(AContainer, PictureSize, GetContainerIncludeOptions(AContainer)))
        return std::nullopt;
    TBitmapRes bitmap;
    EXPECT_TRUE(recording.Draw(bitmap));
    return bitmap.Image();
}

// Labels drawn by the canvas are recorded; a label with add-on texts at its
// first line (drawn by the painter layer) and any text drawn through a mapping
// (scaled by the mapping, which a recording does not keep) are either recorded
// as the direct export draws them or refused. Each case draws a picture of its
// own, other than that of the plain label.
TEST(RecordedBitmap, ARecordingDrawsTheDirectPictureOrIsRefused) {
    enum TDrawing { dwPlain, dwAddOns, dwMapped };
    const struct {
        const char* Name;
        TDrawing Drawing;
        bool MustBeRecorded;
    } cases[] = {{"a plain label", dwPlain, true},
                 {"a label with add-on texts", dwAddOns, false},
                 {"a label drawn through a mapping", dwMapped, false}};
    QImage plain;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        TContainerRig rig;
        if (row.Drawing == dwAddOns) {
            rig.Container->HeaderTop().SetAddOnTextLeft(QStringLiteral("#3"));
            rig.Container->HeaderTop().SetAddOnTextRight(QStringLiteral("dB"));
        }
        THalfSizeContainer halfSize(*rig.Container);
        IExportContainer& container =
            row.Drawing == dwMapped ? static_cast<IExportContainer&>(halfSize) : *rig.Container;
        const QImage direct = DirectPicture(container);
        ASSERT_FALSE(direct.isNull());
        if (row.Drawing == dwPlain) {
            plain = direct;
        } else {
            EXPECT_FALSE(direct == plain);
        }
        const std::optional<QImage> recorded = RecordedPicture(container);
        EXPECT_TRUE(recorded || !row.MustBeRecorded);
        EXPECT_TRUE(!recorded || *recorded == direct);
    }
}

} // namespace
} // namespace korvex
