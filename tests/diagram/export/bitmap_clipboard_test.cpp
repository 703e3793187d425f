#include "diagram/export/bitmap_clipboard.h"
#include "diagram/export/options_image.h"
#include "diagram/export/save_dialog_image.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/launcher.h"
#include "tests/diagram/export/stand_in_container.h"
#include "tests/platform/imaging/picture_headers.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace korvex {
namespace {

using test::TModalScript;

void Click(QWidget* Window, const char* Name) {
    auto* button = Window->findChild<QPushButton*>(Name);
    ASSERT_NE(button, nullptr) << Name;
    button->click();
}

class BitmapClipboard : public ::testing::Test {
protected:
    BitmapClipboard() : FScoped(FResponder) {
        QFile::remove(TRegistry::StorePath());
        FResponder.SetDefaultAnswer(dialogs::mrOk);
    }
    std::unique_ptr<TUserRegistry> Key(bool Write) {
        auto reg = TUserRegistry::CreateGeneral(QString(), Write);
        reg->OpenApplicationSubKey(QStringLiteral("Bitmap Export"), Write);
        return reg;
    }
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScoped;
    TStandInContainer FContainer;
};

TEST_F(BitmapClipboard, FirstUseStartsAtTheDefaultsAndACopyStoresEverything) {
    TfmBitmapClipboard dlg;
    TModalScript script({[&](QWidget*) {
                             EXPECT_FLOAT_EQ(dlg.GrpExpBmp()->BmpWidth(), 300.0f);
                             EXPECT_EQ(dlg.GrpExpBmp()->Resolution(), 120);
                             EXPECT_EQ(dlg.GrpExpBmp()->SelectedType(), vifBMP);
                             EXPECT_EQ(dlg.GrpExpBmp()->PixelFormat(), 3);
                             EXPECT_EQ(dlg.GrpInclude()->Options(), 0);
                             dlg.BtnCopy()->click();
                         },
                         [](QWidget* info) {
                             EXPECT_EQ(info->objectName(), "ExportInfoDialog");
                             Click(info, "BtnOK");
                         }});
    dlg.Execute(&FContainer);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(FContainer.PrintedWith, 0); // no part included
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(300, 200));
    auto reg = Key(false);
    ASSERT_TRUE(reg->HasCurrentKey());
    for (const char* value :
         {"ExpBmpDimUnits", "ExpBmpWidth", "ExpBmpHeight", "ExpBmpResolution", "ExpBmpFontScale",
          "ExpBmpPixelFormat", "jpgCompression", "bmpPixelFormat", "pngTransparentColor",
          "imgDefault", "ShowFrame", "ShowHeaderTop", "ShowHeaderInfo", "ShowHeaderLeft",
          "ShowHeaderRight", "ShowHeaderBot", "ShowComment", "ShowLegend"})
        EXPECT_TRUE(reg->ValueExists(value)) << value;
    EXPECT_FALSE(reg->ReadBool("ShowFrame"));
}

TEST_F(BitmapClipboard, CopyWithPngAsksForTheBmpOptionsAndCancelKeepsTheDialogOpen) {
    {
        auto reg = Key(true);
        TSaveOptionsImage o;
        o.SelectedType = vifPNG;
        WriteSaveOptionsImage(o, *reg);
        WriteBitmapSizeInfo(StartBitmapSize, *reg);
    }
    TfmBitmapClipboard dlg;
    bool stillOpen = false;
    TModalScript script({[&](QWidget*) { dlg.BtnCopy()->click(); },
                         [&](QWidget* options) {
                             auto* form = dynamic_cast<TfmOptionsImage*>(options);
                             ASSERT_NE(form, nullptr);
                             EXPECT_EQ(form->Pages()->currentIndex(), 0); // BMP alone
                             QMetaObject::invokeMethod(form, "reject", Qt::QueuedConnection);
                             QTimer::singleShot(50, &dlg, [&] {
                                 stillOpen = dlg.isVisible();
                                 EXPECT_EQ(dlg.GrpExpBmp()->SelectedType(), vifPNG);
                                 dlg.reject();
                             });
                         }});
    dlg.Execute(&FContainer);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(FContainer.PrintedWith, 0xFFFF); // nothing rendered
}

TEST_F(BitmapClipboard, APartTheContainerLacksIsHiddenAndNotAppliedButStaysStored) {
    {
        auto reg = Key(true);
        WriteSaveOptionsImage(StartImageOptions, *reg);
        WriteBitmapSizeInfo(StartBitmapSize, *reg);
    }
    FContainer.FVisible[boLegend] = false;
    TfmBitmapClipboard dlg;
    TModalScript script({[&](QWidget*) {
                             EXPECT_FALSE(dlg.GrpInclude()->CheckBox(boLegend)->isVisible());
                             EXPECT_TRUE(dlg.GrpInclude()->CheckBox(boComment)->isVisible());
                             dlg.BtnCopy()->click();
                         },
                         [](QWidget* info) { Click(info, "BtnOK"); }});
    dlg.Execute(&FContainer);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(HasBitmapOption(FContainer.PrintedWith, boLegend));
    EXPECT_TRUE(HasBitmapOption(FContainer.PrintedWith, boComment));
    EXPECT_FALSE(FContainer.PartVisible(boLegend)); // restored as it was
    EXPECT_TRUE(Key(false)->ReadBool("ShowLegend"));
}

TEST_F(BitmapClipboard, AFailedRenderingShowsTheErrorOnceRestoresThePartsAndCloses) {
    FContainer.Fail = true;
    TfmBitmapClipboard dlg;
    TModalScript script({[&](QWidget*) {
        dlg.GrpInclude()->CheckBox(boFrame)->setChecked(true);
        dlg.BtnCopy()->click();
    }});
    dlg.Execute(&FContainer);
    EXPECT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, sImageCreationError);
    for (TBitmapIncludeOptions p : kContainerParts)
        EXPECT_TRUE(FContainer.PartVisible(p));
    EXPECT_EQ(FContainer.BorderStyle(), TBorderStyle::bsRaised);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(Key(false)->ReadBool("ShowFrame")); // settings saved all the same
}

TEST_F(BitmapClipboard, SavingWithTheJpgFilterRenamesThePictureOnDisk) {
    const QString dir = test::FreshDir();
    const QString savedLast = LastPictureFileName;
    LastPictureFileName = dir + "/plot.bmp";
    TfmBitmapClipboard dlg;
    TModalScript script({[&](QWidget*) { dlg.BtnSave()->click(); },
                         [&](QWidget* save) {
                             ASSERT_EQ(save, dlg.SaveDialog());
                             auto* types = save->findChild<QComboBox*>("fileTypeCombo");
                             ASSERT_NE(types, nullptr);
                             types->setCurrentIndex(1);
                             Q_EMIT types->activated(1);
                             EXPECT_EQ(dlg.SaveDialog()->FileNameEdit()->text(), "plot.jpg");
                             QMetaObject::invokeMethod(save, "accept");
                         },
                         [](QWidget* info) { Click(info, "BtnOK"); }});
    dlg.Execute(&FContainer);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(QFile::exists(dir + "/plot.jpg"));
    EXPECT_FALSE(QFile::exists(dir + "/plot.bmp"));
    EXPECT_EQ(dlg.GrpExpBmp()->SelectedType(), vifJPG);
    EXPECT_EQ(Key(false)->ReadInteger("imgDefault"), int(vifJPG));
    LastPictureFileName = savedLast;
}

// A PNG saved with background transparency and the default key colour marks
// light orange ($6FC0FF as $BBGGRR) as its transparent colour, and
// the background the drawing leaves free is transparent.
TEST_F(BitmapClipboard, APngWithTheDefaultKeyColourMarksLightOrangeTransparent) {
    {
        TSaveOptionsImage o = StartImageOptions;
        o.SelectedType = vifPNG;
        o.PNG.Transparency = true;
        o.PNG.PixelFormat = 4;
        auto reg = Key(true);
        WriteSaveOptionsImage(o, *reg);
    }
    const QString dir = test::FreshDir();
    const QString savedLast = LastPictureFileName;
    LastPictureFileName = dir + "/plot.png";
    TfmBitmapClipboard dlg;
    TModalScript script({[&](QWidget*) { dlg.BtnSave()->click(); },
                         [&](QWidget* save) { QMetaObject::invokeMethod(save, "accept"); },
                         [](QWidget* info) { Click(info, "BtnOK"); }});
    dlg.Execute(&FContainer);
    LastPictureFileName = savedLast;
    EXPECT_TRUE(script.Done());
    const QString name = dir + "/plot.png";
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const testing::TPictureHeader h = testing::ReadPngHeader(f.readAll());
    ASSERT_TRUE(h.Valid);
    EXPECT_TRUE(h.HasTransparency);
    EXPECT_EQ(h.TransparentRgb.value_or(0), 0xFFC06Fu);
    const QImage picture(name);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(1, 20)), 255); // the drawing
}

TEST_F(BitmapClipboard, TheViewerIsStartedWithTheFileOrPaste) {
    const QString viewer = test::FreshDir() + "/imvora";
    {
        QFile f(viewer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    const QString saved = ImageViewerPath;
    ImageViewerPath = viewer;
    TRecordingLauncher launcher;
    TScopedShellLauncher scopedLauncher(launcher);
    struct Row {
        const char* Name;
        QString FileName;
        QStringList Arguments;
        const char* Caption;
    } rows[] = {{"file", "/tmp/plot one.png", {"/tmp/plot one.png"}, "Open with &Imvora"},
                {"clipboard", QString(), {"-paste"}, "Show with &Imvora"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TModalScript script({[&](QWidget* info) {
            auto* button = info->findChild<QPushButton*>("BtnViewer");
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->text(), row.Caption);
            button->click();
        }});
        EXPECT_TRUE(ShowExportInfoDialog(row.FileName, true));
        ASSERT_FALSE(launcher.Requests().isEmpty());
        EXPECT_EQ(launcher.Requests().last().FileName, viewer);
        EXPECT_EQ(launcher.Requests().last().Arguments, row.Arguments);
    }
    ImageViewerPath = saved;
}

TEST_F(BitmapClipboard, HelpButtonAndF1SayWhenTheTopicHasNoPage) {
    TRecordingHelpService help;
    TScopedHelpService helpScope(help);
    TfmBitmapClipboard dlg;
    dlg.show();
    dlg.BtnHelp()->click();
    EXPECT_EQ(FResponder.Count(), 0); // the page is there
    {
        const TScopedHelpFolder empty(test::FreshDir());
        dlg.BtnHelp()->click();
        QTest::keyClick(&dlg, Qt::Key_F1);
    }
    ASSERT_EQ(help.Calls().size(), 3);
    ASSERT_EQ(FResponder.Count(), 2);
    for (const auto& box : FResponder.Records())
        EXPECT_EQ(box.Text, "Help topic \"common/Gravin/Gravin_BitmapToClipboard\" not found.");
}

TEST_F(BitmapClipboard, WithoutTheViewerOnlyOkShowsCentred) {
    const QString saved = ImageViewerPath;
    ImageViewerPath = test::FreshDir() + "/no-viewer";
    TModalScript script({[](QWidget* info) {
        auto* ok = info->findChild<QPushButton*>("BtnOK");
        EXPECT_FALSE(info->findChild<QPushButton*>("BtnViewer")->isVisible());
        EXPECT_EQ(ok->x(), (info->width() - 90) / 2);
        ok->click();
    }});
    EXPECT_FALSE(ShowExportInfoDialog(QString(), true));
    ImageViewerPath = saved;
}

} // namespace
} // namespace korvex
