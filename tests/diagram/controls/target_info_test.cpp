#include "diagram/controls/pixel_formats.h"
#include "diagram/controls/target_info.h"
#include "platform/canvas/recording_canvas.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(TargetInfo, PenWidth300AndMMtoPixFollowTheResolution) {
    struct {
        int Ppi;
        int Width1;  // PenWidth300(1)
        int Width2;  // PenWidth300(2)
        int Width3;  // PenWidth300(3)
        int Width10; // PenWidth300(10)
        int Inch;    // MMtoPix(25.4)
        int TenMM;   // MMtoPix(10)
    } const rows[] = {
        // 0.32 is raised to 1; 0.64 and 0.96 round to 1; 3.2 to 3; 10 mm is 37.8.
        {96, 1, 1, 1, 3, 96, 38},
        {300, 1, 2, 3, 10, 300, 118},
        // 2/300 at 600 dpi is 4; 10 mm is 236.2.
        {600, 2, 4, 6, 20, 600, 236},
    };
    for (const auto& row : rows) {
        TTargetInfo info(tdPreview, nullptr, row.Ppi);
        EXPECT_EQ(info.PenWidth300(1), row.Width1) << row.Ppi;
        EXPECT_EQ(info.PenWidth300(2), row.Width2) << row.Ppi;
        EXPECT_EQ(info.PenWidth300(3), row.Width3) << row.Ppi;
        EXPECT_EQ(info.PenWidth300(10), row.Width10) << row.Ppi;
        EXPECT_EQ(info.PenWidth300(0), 1) << row.Ppi;
        EXPECT_EQ(info.MMtoPix(25.4f), row.Inch) << row.Ppi;
        EXPECT_EQ(info.MMtoPix(10.0f), row.TenMM) << row.Ppi;
    }
}

TEST(TargetInfo, KindsStartWithTheirSchemeAndColourDepth) {
    const TTargetInfo bitmap(tdBitmap, nullptr, 150);
    EXPECT_TRUE(bitmap.IsMonochrome());
    EXPECT_EQ(bitmap.PixelsPerInch(), 150);
    EXPECT_EQ(bitmap.BkgndColor(), bcWhite);
    const TTargetInfo preview(tdPreview, nullptr, 72);
    EXPECT_FALSE(preview.IsMonochrome());
    const TTargetInfo screen(tdScreen, nullptr, 600);
    EXPECT_NE(screen.PixelsPerInch(), 600); // the screen's own resolution
    EXPECT_EQ(screen.TextHeight(), 0);
    EXPECT_EQ(screen.TextWidth(), 10);
    EXPECT_EQ(screen.MinPrintPage(), 1);
    EXPECT_EQ(screen.MaxPrintPage(), 1);
}

TEST(TargetInfo, FontHeightFollowsTheTargetNotTheDevice) {
    TRecordingCanvas canvas;
    TTargetInfo info(tdPrinter, &canvas, 600);
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(12);
    info.AdaptFont(font);
    EXPECT_EQ(canvas.Font().pixelSize(), 100);
    EXPECT_EQ(canvas.Font().family(), QStringLiteral("Courier New")); // on paper
    EXPECT_GT(info.TextHeight(), 90);
    // The same font object is not measured again; a new canvas forgets it.
    canvas.SetFont(QFont());
    info.AdaptFont(font);
    EXPECT_NE(canvas.Font().pixelSize(), 100);
    TRecordingCanvas other;
    info.SetCanvas(&other);
    EXPECT_EQ(info.TextHeight(), 0);
    info.AdaptFont(font);
    EXPECT_EQ(other.Font().pixelSize(), 100);
}

struct TToolRow {
    const char* Name;
    TTargetDisplay Display;
    TBkgndColorType Scheme;
    bool Monochrome;
    TPaintTool Tool;
    bool PenOnly;
    TColor Pen;
    int Width;
    TColor Fill;
};

TPaintTool Tool(TColor Frame, TColor Fill, TColor Pen, int16_t Width = 3,
                TPenStyle Style = TPenStyle::psSolid) {
    TPaintTool tool;
    tool.Color[bcBlack] = {Frame, Fill, Pen};
    tool.Color[bcWhite] = {Frame, Fill, Pen};
    tool.PenWidth = Width;
    tool.PenStyle = Style;
    return tool;
}

TPaintTool WithFlags(TPaintTool Tool, bool PenBackground, bool BrushBkgnd) {
    Tool.PenBackground = PenBackground;
    Tool.BrushBkgnd = BrushBkgnd;
    return Tool;
}

TEST(ApplyPaintTool, SchemeMonochromeAndColours) {
    const TColor workspace = clNavy;
    const TToolRow rows[] = {
        // Light lines vanish on white: pen and fill become black.
        {"grey pen on white", tdPrinter, bcWhite, false, Tool(clBlue, clRed, clGray), true, clBlack,
         3, clBlack},
        {"silver frame on white", tdPrinter, bcWhite, false, Tool(clSilver, clRed, clBlue), false,
         clBlack, 3, clBlack},
        {"white pen on white", tdPreview, bcWhite, false, Tool(clBlue, clRed, clWhite), true,
         clBlack, 3, clBlack},
        {"dark pen on white keeps colours", tdPrinter, bcWhite, false, Tool(clBlue, clRed, clGreen),
         true, clGreen, 3, clRed},
        // The black screen scheme keeps light colours.
        {"grey pen on black scheme", tdPreview, bcBlack, false, Tool(clBlue, clRed, clGray), true,
         clGray, 3, clRed},
        // Monochrome: every pen black, fills grey (0.3 * 255 = 76.5, to even 76).
        {"monochrome", tdBitmap, bcWhite, true, Tool(clBlue, clRed, clLime), true, clBlack, 3,
         0x4C4C4C},
        // The workspace colour wins over the scheme and the colour depth.
        {"pen takes the workspace", tdBitmap, bcWhite, true,
         WithFlags(Tool(clBlue, clRed, clGray), true, false), true, workspace, 3, clRed},
        {"brush takes the workspace", tdPreview, bcBlack, false,
         WithFlags(Tool(clBlue, clRed, clLime), false, true), true, clLime, 3, workspace},
        // A pen that is not solid is one pixel wide.
        {"dashed pen", tdPreview, bcBlack, false, Tool(clBlue, clRed, clLime, 3, TPenStyle::psDash),
         true, clLime, 1, clRed},
    };
    for (const TToolRow& row : rows) {
        TRecordingCanvas canvas;
        TTargetInfo info(row.Display, &canvas, 300);
        info.SetBkgndColor(row.Scheme);
        info.SetIsMonochrome(row.Monochrome);
        ApplyPaintTool(info, workspace, row.Tool, row.PenOnly);
        EXPECT_EQ(canvas.Pen.Color, row.Pen) << row.Name;
        EXPECT_EQ(canvas.Pen.Width, row.Width) << row.Name;
        EXPECT_EQ(canvas.Brush.Color, row.Fill) << row.Name;
        EXPECT_EQ(canvas.Pen.Style, row.Tool.PenStyle) << row.Name;
    }
}

TEST(PaintTool, ColorToGrayKeepsTheTopByte) {
    EXPECT_EQ(ColorToGray(clWhite), clWhite);
    EXPECT_EQ(ColorToGray(clBlack), clBlack);
    EXPECT_EQ(ColorToGray(clLime), 0x969696u);       // 0.59 * 255 = 150.45
    EXPECT_EQ(ColorToGray(0x12FF0000), 0x121C1C1Cu); // 0.11 * 255 = 28.05
}

TEST(PixelFormats, TableAndFallbackRow) {
    ASSERT_EQ(ExportPixelFormats.size(), 5u);
    EXPECT_EQ(ExportPixelFormats[0].Caption, QStringLiteral("Black and White"));
    EXPECT_EQ(ExportPixelFormats[3].Caption, QStringLiteral("64K Colors"));
    EXPECT_EQ(ExportPixelFormats[4].Colors, 16777216);
    EXPECT_EQ(GetPixelFormatIndex(pf1bit), 0);
    EXPECT_EQ(GetPixelFormatIndex(pf24bit), 4);
    EXPECT_EQ(GetPixelFormatIndex(pf32bit), 3);
    EXPECT_EQ(GetPixelFormatIndex(pfDevice), 3);
}

TEST(Borders, PrintOnlyIsDrawnOnEveryTargetButTheScreen) {
    for (TTargetDisplay display : {tdScreen, tdPrinter, tdPreview, tdBitmap}) {
        TRecordingCanvas canvas;
        TTargetInfo info(display, &canvas, 600);
        info.Paint3DRect(TBorderStyle::bsPrintOnly, QRect(0, 0, 1000, 200));
        const QList<TCanvasCall> lines = canvas.CallsNamed(QStringLiteral("LineTo"));
        if (display == tdScreen) {
            EXPECT_TRUE(canvas.Calls.isEmpty());
            continue;
        }
        // 2/300 inch = 4 pixels at 600 dpi, centred 2 pixels inside the edges.
        ASSERT_EQ(lines.size(), 4) << display;
        EXPECT_EQ(lines[0].Args, QList<int>({2, 197, 2, 2}));
        EXPECT_EQ(lines[1].Args, QList<int>({2, 2, 997, 2}));
        EXPECT_EQ(lines[2].Args, QList<int>({997, 2, 997, 197}));
        EXPECT_EQ(lines[3].Args, QList<int>({997, 197, 2, 197}));
        for (const TCanvasCall& line : lines) {
            EXPECT_EQ(line.Pen.Color, clBlack);
            EXPECT_EQ(line.Pen.Width, 4);
            EXPECT_TRUE(line.Pen.Geometric);
            EXPECT_EQ(line.Pen.EndCap, TPenEndCap::pecSquare);
        }
    }
}

TEST(Borders, RaisedUsesTheButtonColoursOnlyOnTheScreen) {
    TRecordingCanvas screen;
    TTargetInfo info(tdScreen, &screen, 0);
    info.Paint3DRect(TBorderStyle::bsRaised, QRect(0, 0, 50, 20));
    const QList<TCanvasCall> lines = screen.CallsNamed(QStringLiteral("LineTo"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].Pen.Color, clBtnHighlight);
    EXPECT_EQ(lines[1].Pen.Color, clBtnHighlight);
    EXPECT_EQ(lines[2].Pen.Color, clBtnShadow);
    EXPECT_EQ(lines[3].Pen.Color, clBtnShadow);
    TRecordingCanvas paper;
    TTargetInfo printer(tdPrinter, &paper, 300);
    printer.Paint3DRect(TBorderStyle::bsRaised, QRect(0, 0, 50, 20));
    for (const TCanvasCall& line : paper.CallsNamed(QStringLiteral("LineTo")))
        EXPECT_EQ(line.Pen.Color, clBlack);
}

TEST(GeometricPens, EndsAndJoins) {
    TRecordingCanvas canvas;
    SetGeometricPen(canvas, 1, clRed);
    EXPECT_FALSE(canvas.Pen.Geometric);
    SetGeometricPen(canvas, 5, clRed);
    EXPECT_TRUE(canvas.Pen.Geometric);
    EXPECT_EQ(canvas.Pen.EndCap, TPenEndCap::pecFlat);
    EXPECT_EQ(canvas.Pen.Join, TPenJoin::pjMiter);
    MakePenGeometric(canvas, 0);
    EXPECT_EQ(canvas.Pen.EndCap, TPenEndCap::pecSquare);
    EXPECT_EQ(canvas.Pen.Width, 5);
    EXPECT_EQ(canvas.Pen.Color, clRed);
}

} // namespace
} // namespace korvex
