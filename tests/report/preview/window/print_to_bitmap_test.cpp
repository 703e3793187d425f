#include "report/preview/window/fm_bitmap_setup.h"
#include "report/preview/window/fm_print_preview.h"
#include "report/preview/window/page_bitmap.h"
#include "report/preview/window/preview_dialog.h"
#include "report/preview/window/print_preview_texts.h"

#include "diagram/controls/target_info.h"
#include "diagram/export/bitmap_clipboard.h"
#include "diagram/export/grp_export_bitmap.h"
#include "diagram/export/options_image.h"
#include "diagram/export/save_dialog_image.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/bit_btn_resource.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/printer/fake_printer_backend.h"
#include "platform/registry/store/registry.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtEndian>

namespace korvex {
namespace {

using test::TModalScript;

// Closes the information box after an export.
void PressInfoOk(QWidget* Info) {
    auto* ok = Info->findChild<QPushButton*>("BtnOK");
    ASSERT_NE(ok, nullptr);
    ok->click();
}

// Width, height, bits per pixel and horizontal and vertical pixels per metre
// of a BMP file's header.
struct TBmpHeader {
    int Width = 0, Height = 0, Bits = 0, XPels = 0, YPels = 0;
};
TBmpHeader ReadBmpHeader(const QString& File) {
    QFile f(File);
    TBmpHeader h;
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray b = f.read(54);
    if (b.size() < 54 || !b.startsWith("BM"))
        return h;
    const auto i32 = [&](int At) { return qFromLittleEndian<qint32>(b.constData() + At); };
    h.Width = i32(18);
    h.Height = std::abs(i32(22));
    h.Bits = qFromLittleEndian<quint16>(b.constData() + 28);
    h.XPels = i32(38);
    h.YPels = i32(42);
    return h;
}

class PrintToBitmap : public ::testing::Test {
protected:
    PrintToBitmap() : FScoped(FResponder) {
        QFile::remove(TRegistry::StorePath());
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        SetPrinterBackend(&FPrinter);
        FSavedLast = LastPictureFileName;
        FDir = test::FreshDir();
    }
    ~PrintToBitmap() override {
        SetPrinterBackend(nullptr);
        LastPictureFileName = FSavedLast;
    }
    // A form of Pages pages whose bitmap callback paints a black square on
    // each page and counts the pages drawn.
    void Prepare(TfmPrintPreview& Form, int Pages) {
        Form.Pages().MaxPage = Pages;
        Form.SetCallbacks(nullptr, nullptr, [this](TPreviewDialog*, TTargetInfo& T) {
            EXPECT_EQ(T.MinPrintPage(), T.MaxPrintPage());
            Drawn << T.MinPrintPage();
            T.Canvas()->Brush.Color = clBlack;
            T.Canvas()->FillRect(QRect(0, 0, 10, 10));
        });
    }
    static void SaveSize(TDimensionUnits Units, int Res, float W, float H, int Row) {
        TBitmapSizeInfo size;
        size.DimUnits = Units;
        size.Resolution = Res;
        size.Width = W;
        size.Height = H;
        size.PixelFormat = Row;
        ASSERT_TRUE(SavePrintBitmapSize(size));
    }

    TFakePrinterBackend FPrinter;
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScoped;
    QString FSavedLast;
    QString FDir;
    QList<int> Drawn;
};

TEST_F(PrintToBitmap, PrintSettingsAt600DpiGiveTheAreaInPixelsWithItsResolution) {
    // The bitmap options of the user: true colour (the group shows their depth).
    TSaveOptionsImage options;
    options.BMP.PixelFormat = 4;
    ASSERT_TRUE(SavePrintImageOptions(options));
    TfmPrintPreview form;
    Prepare(form, 1);
    form.Settings().SetPaper({QSize(4960, 7016), 600, 600, QRect(0, 0, 4960, 7016)});
    form.Settings().SetFitOnPage(false);
    form.Settings().TypeWidth(170);
    form.Settings().TypeHeight(257);
    LastPictureFileName = FDir + "/page.bmp";
    TModalScript script({test::ChooseOption(1, sOKBtn),
                         [](QWidget* setup) {
                             auto* s = dynamic_cast<TfmBitmapSetup*>(setup);
                             ASSERT_NE(s, nullptr);
                             EXPECT_TRUE(s->BtnCopy()->isVisibleTo(s)); // a single page
                             EXPECT_EQ(s->GrpExpBmp()->Resolution(), 600);
                             s->BtnSave()->click();
                         },
                         [](QWidget* save) { QMetaObject::invokeMethod(save, "accept"); },
                         PressInfoOk});
    ASSERT_TRUE(form.PrintToBitmap(false, QString()));
    EXPECT_TRUE(script.Done());
    const TBmpHeader h = ReadBmpHeader(FDir + "/page.bmp");
    EXPECT_EQ(h.Width, 4016);
    EXPECT_EQ(h.Height, 6071);
    EXPECT_EQ(h.Bits, 24);
    EXPECT_EQ(h.XPels, 23622);
    EXPECT_EQ(h.YPels, 23622);
    EXPECT_EQ(Drawn, QList<int>{1});
    EXPECT_EQ(form.StatusText(1), sBitmapCompleted);
    // The size chosen is kept for the next export.
    TBitmapSizeInfo size;
    ASSERT_TRUE(LoadPrintBitmapSize(size));
    EXPECT_EQ(size.DimUnits, dimMM);
    EXPECT_EQ(size.PixelFormat, 4);
}

TEST_F(PrintToBitmap, ThreePagesGoToNumberedFilesWithoutABox) {
    SaveSize(dimPixels, 96, 40, 30, 4);
    TfmPrintPreview form;
    Prepare(form, 3);
    ASSERT_TRUE(form.PrintToBitmap(true, FDir + "/report.bmp"));
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files),
              (QStringList{"report_001.bmp", "report_002.bmp", "report_003.bmp"}));
    EXPECT_EQ(ReadBmpHeader(FDir + "/report_002.bmp").Width, 40);
    EXPECT_EQ(Drawn, (QList<int>{1, 2, 3}));
    EXPECT_EQ(FResponder.Count(), 0);
}

TEST_F(PrintToBitmap, ASaveErrorNamesTheFileAndStopsThePages) {
    SaveSize(dimPixels, 96, 40, 30, 4);
    TfmPrintPreview form;
    Prepare(form, 3);
    const QString missing = FDir + "/missing/report.bmp";
    EXPECT_FALSE(form.PrintToBitmap(true, missing));
    EXPECT_EQ(Drawn, QList<int>{1});
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.contains("report_001.bmp"))
        << FResponder.Last().Text.toStdString();
    EXPECT_FALSE(form.IsPrinting());
}

TEST_F(PrintToBitmap, TransparentPngKeepsTheColourWhereNothingIsDrawnAnd256ColoursAreReduced) {
    SaveSize(dimPixels, 96, 40, 30, 2);
    TSaveOptionsImage options;
    options.SelectedType = vifPNG;
    options.PNG.Transparency = true;
    options.PNG.PixelFormat = 4;
    ASSERT_TRUE(SavePrintImageOptions(options));
    TfmPrintPreview form; // loads the options when created
    Prepare(form, 1);
    ASSERT_TRUE(form.PrintToBitmap(true, FDir + "/plot.png"));
    const QImage image(FDir + "/plot.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(PrintToBitmap, ASinglePageCanGoToTheClipboard) {
    SaveSize(dimPixels, 96, 40, 30, 4);
    TfmPrintPreview form;
    Prepare(form, 1);
    TModalScript script({test::ChooseOption(0, sOKBtn),
                         [](QWidget* setup) {
                             auto* s = dynamic_cast<TfmBitmapSetup*>(setup);
                             ASSERT_NE(s, nullptr);
                             s->BtnCopy()->click();
                         },
                         PressInfoOk});
    ASSERT_TRUE(form.PrintToBitmap(false, QString()));
    EXPECT_TRUE(script.Done());
    const QImage image = QApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files), QStringList());
}

TEST_F(PrintToBitmap, HiddenModeWritesThePagesWithoutShowingTheWindow) {
    SaveSize(dimPixels, 96, 20, 10, 4);
    TPreviewDialog dialog;
    int drawn = 0;
    const TOnPrintEvent preview = [](TPreviewDialog* Sender, TTargetInfo&) {
        Sender->PrintPages()->MaxPage = 2;
    };
    const TOnPrintEvent bitmap = [&](TPreviewDialog* Sender, TTargetInfo&) {
        ++drawn;
        EXPECT_FALSE(Sender->Window()->isVisible());
    };
    ASSERT_TRUE(dialog.Execute(nullptr, preview, bitmap, apmJPGHide, FDir + "/auto.bmp"));
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files), (QStringList{"auto_001.bmp", "auto_002.bmp"}));
}

TEST(BitmapPageNames, NumberedOnlyWithMoreThanOnePage) {
    EXPECT_EQ(PageFileName("/d/plot.png", ".png", 7, true), "/d/plot_007.png");
    EXPECT_EQ(PageFileName("/d/plot.png", ".png", 7, false), "/d/plot.png");
    EXPECT_EQ(PageFileName("/d/plot", ".", 12, true), "/d/plot_012.");
    TBitmapSizeInfo size;
    size.DimUnits = dimMM;
    size.Resolution = 600;
    size.Width = 170;
    size.Height = 257;
    EXPECT_EQ(PageBitmapSize(size), QSize(4016, 6071));
    size.Width = 0;
    EXPECT_TRUE(PageBitmapSize(size).isEmpty());
}

class BitmapSetup : public PrintToBitmap {};

TEST_F(BitmapSetup, FreshUserGetsTheStartSizeAndAJpgSaveIsKept) {
    TBitmapSizeInfo size;
    size.Width = 1;
    EXPECT_FALSE(LoadPrintBitmapSize(size));
    EXPECT_EQ(size.Width, 300);
    EXPECT_EQ(size.Height, 200);
    EXPECT_EQ(size.Resolution, 120);
    EXPECT_EQ(size.FontScale, 1.0f);
    EXPECT_EQ(size.PixelFormat, 3);

    TfmBitmapSetup setup;
    TSaveDialogImage save;
    save.SetFilter("Windows Bitmap (*.bmp)|*.bmp|JPG File (*.jpg)|*.jpg|PNG File (*.png)|*.png");
    save.SetFileName(FDir + "/plot.bmp");
    TSaveOptionsImage options;
    bool isSave = false;
    TModalScript script({[&](QWidget*) { setup.BtnSave()->click(); },
                         [&](QWidget* dlg) {
                             auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
                             ASSERT_NE(types, nullptr);
                             types->setCurrentIndex(1);
                             Q_EMIT types->activated(1);
                             QMetaObject::invokeMethod(dlg, "accept");
                         }});
    ASSERT_TRUE(setup.Execute("Print to Bitmap", size, isSave, false, &save, options));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(isSave);
    EXPECT_EQ(options.SelectedType, vifJPG);
    ASSERT_TRUE(SavePrintImageOptions(options));
    TSaveOptionsImage read;
    ASSERT_TRUE(LoadPrintImageOptions(read));
    EXPECT_EQ(read.SelectedType, vifJPG);
}

TEST_F(BitmapSetup, CopyOfAPngAsksForBmpOptionsAndCancelKeepsPng) {
    TfmBitmapSetup setup;
    TSaveDialogImage save;
    TSaveOptionsImage options;
    options.SelectedType = vifPNG;
    TBitmapSizeInfo size = StartBitmapSize;
    bool isSave = true;
    bool optionsAsked = false;
    TModalScript script({[&](QWidget*) {
                             EXPECT_TRUE(setup.BtnCopy()->isVisibleTo(&setup));
                             setup.BtnCopy()->click();
                         },
                         [&](QWidget* opts) {
                             optionsAsked = dynamic_cast<TfmOptionsImage*>(opts) != nullptr;
                             QMetaObject::invokeMethod(opts, "reject");
                             QTimer::singleShot(50, &setup, [&] {
                                 EXPECT_TRUE(setup.isVisible());
                                 EXPECT_EQ(setup.GrpExpBmp()->SelectedType(), vifPNG);
                                 setup.BtnCancel()->click();
                             });
                         }});
    EXPECT_FALSE(setup.Execute("Print to Bitmap", size, isSave, true, &save, options));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(optionsAsked);
    EXPECT_EQ(options.SelectedType, vifPNG);
}

TEST_F(BitmapSetup, WithoutCopyOnlySaveAndCancelAreOffered) {
    TfmBitmapSetup setup;
    TSaveDialogImage save;
    TSaveOptionsImage options;
    TBitmapSizeInfo size = StartBitmapSize;
    bool isSave = false;
    TModalScript script({[&](QWidget*) {
        EXPECT_FALSE(setup.BtnCopy()->isVisible());
        EXPECT_TRUE(setup.BtnSave()->isVisible());
        EXPECT_TRUE(setup.BtnCancel()->isVisible());
        test::SaveWidgetImage(setup, "bitmap_setup");
        setup.BtnCancel()->click();
    }});
    EXPECT_FALSE(setup.Execute("Print to Bitmap", size, isSave, false, &save, options));
    EXPECT_TRUE(script.Done());
}

} // namespace
} // namespace korvex
