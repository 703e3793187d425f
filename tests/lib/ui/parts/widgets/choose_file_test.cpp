#include "lib/ui/parts/widgets/choose_file.h"
#include "lib/ui/parts/widgets/click_label.h"

#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace korvex {
namespace {

using test::TModalScript;

// The open dialog as the programs set it up, answered by a script.
TEST(ChooseExistingFile, OpensTheDialogForOneExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wanted = dir.filePath(QStringLiteral("run1.tra"));
    QFile file(wanted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget parent;
    QString title, suffix, folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptSave;
    QStringList preselected;
    TModalScript script({[&](QWidget* W) {
        auto* dialog = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        suffix = dialog->defaultSuffix();
        folder = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        accept = dialog->acceptMode();
        preselected = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept(); // the dialog's own check of the choice
    }});
    const QString chosen = ChooseExistingFile(
        &parent, QStringLiteral("Select transient data file"), dir.path(),
        QStringLiteral("Korvex Transient Data (*.tra)"), QStringLiteral("tra"), wanted);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(title, QStringLiteral("Select transient data file"));
    EXPECT_EQ(suffix, QStringLiteral("tra"));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(accept, QFileDialog::AcceptOpen);
    EXPECT_EQ(preselected, QStringList{wanted});
    EXPECT_EQ(chosen, wanted);
}

TEST(NearestExistingFolder, WalksUpToAFolderThatExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).absolutePath();
    QDir().mkpath(root + "/korvex");
    QFile file(root + "/korvex/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char* name;
        QString folder;
        QString nearest;
    } rows[] = {
        {"an existing folder", root + "/korvex", root + "/korvex"},
        {"a trailing slash", root + "/korvex/", root + "/korvex"},
        {"a fresh account's gstarted", root + "/korvex/gstarted", root + "/korvex"},
        {"two levels missing", root + "/gone/korvex/gstarted", root},
        {"a file is no folder", root + "/korvex/notes.txt/sub", root + "/korvex"},
        {"empty: the dialog's own start", QString(), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NearestExistingFolder(row.folder), row.nearest) << row.name;
}

// The programs' default ~/korvex/gstarted does not exist on a fresh account.
TEST(ChooseExistingFile, MissingFolderOpensItsNearestExistingParent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget parent;
    QString folder;
    TModalScript script({[&](QWidget* W) {
        folder = qobject_cast<QFileDialog*>(W)->directory().absolutePath();
        qobject_cast<QDialog*>(W)->reject();
    }});
    ChooseExistingFile(&parent, QString(), dir.path() + "/korvex/gstarted",
                       QStringLiteral("Korvex Primary Data (*.pri)"), QStringLiteral("pri"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
}

TEST(ChooseExistingFile, CancelledGivesNoName) {
    QWidget parent;
    TModalScript script({[](QWidget* W) { qobject_cast<QDialog*>(W)->reject(); }});
    EXPECT_TRUE(ChooseExistingFile(&parent, QString(), QString(),
                                   QStringLiteral("Korvex Primary Data (*.pri)"),
                                   QStringLiteral("pri"))
                    .isEmpty());
    EXPECT_TRUE(script.Done());
}

TEST(ClickLabel, ReportsAClickOverTheEnabledLabel) {
    QWidget window;
    auto* label = new TClickLabel(QStringLiteral("1. Specify Filter"), &window);
    label->setGeometry(0, 0, 120, 16);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(label, &TClickLabel::Clicked);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1) << "only the left button clicks";
    // Pressed over the label and released beside it: no click, as on a button.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 8));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 8));
    EXPECT_EQ(clicks.count(), 1);
    label->setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "a disabled label does not click";
}

} // namespace
} // namespace korvex
