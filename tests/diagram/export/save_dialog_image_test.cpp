#include "diagram/export/save_dialog_image.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace korvex {
namespace {

const char* const kFilter =
    "Windows Bitmap (*.bmp)|*.bmp|JPG File (*.jpg)|*.jpg|PNG File (*.png)|*.png";

TEST(SaveDialogImage, ChoosingJpgRenamesTheFileInTheEditAndTheResult) {
    const QString dir = test::FreshDir();
    TSaveDialogImage dlg;
    dlg.SetFilter(kFilter);
    dlg.SetFilterIndex(1);
    dlg.SetInitialDir(dir);
    dlg.SetFileName(dir + "/plot.bmp");
    int optionsClicks = 0;
    dlg.OnOptions = [&](QObject* sender) {
        EXPECT_EQ(sender, dlg.BtnOptions());
        ++optionsClicks;
    };
    QString editText;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.BtnOptions()->text(), "&Options...");
        EXPECT_TRUE(dlg.BtnOptions()->isVisible());
        auto* types = dlg.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        Q_EMIT types->activated(1);
        editText = dlg.FileNameEdit()->text();
        dlg.BtnOptions()->click();
        QMetaObject::invokeMethod(&dlg, "accept");
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(editText, "plot.jpg");
    EXPECT_EQ(dlg.FilterIndex(), 2);
    EXPECT_EQ(dlg.FileName(), dir + "/plot.jpg");
    EXPECT_EQ(optionsClicks, 1);
}

TEST(SaveDialogImage, CancelGivesFalse) {
    TSaveDialogImage dlg;
    dlg.SetFilter(kFilter);
    dlg.SetFileName(test::FreshDir() + "/plot.bmp");
    QTimer::singleShot(0, [&] { dlg.reject(); });
    EXPECT_FALSE(dlg.Execute());
}

} // namespace
} // namespace korvex
