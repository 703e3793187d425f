#include "report/library/ui/fm_library_save.h"
#include "report/library/ui/pn_library.h"

#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/foreign_trash.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/test_env.h"
#include "tests/support/user_folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvex {
namespace {

using dialogs::TScriptedResponder;

TLoadSaveProc Writes(const QByteArray& Bytes) {
    return [Bytes](TFile& F) { return F.WriteString(Bytes); };
}

// Runs Drive on the save dialog once it is shown modally.
void WhenDialogShows(std::function<void(TfmLibrarySave&)> Drive) {
    QTimer::singleShot(0, [Drive] {
        auto* dialog = qobject_cast<TfmLibrarySave*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Drive(*dialog);
        if (dialog->isVisible())
            dialog->reject(); // a failed step must not leave the test waiting
    });
}

void SelectFolder(TTvDirectory& Tree, const QString& CaptionPath) {
    QTreeWidgetItem* node = Tree.FindNodeByPath(nullptr, u'\\', CaptionPath);
    ASSERT_NE(node, nullptr) << CaptionPath.toStdString();
    Tree.setCurrentItem(node);
}

QByteArray ReadBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ListedNames(const TPnLibrary& Panel) {
    QStringList names;
    for (int i = 0; i < Panel.ListView()->topLevelItemCount(); ++i)
        names << Panel.ListView()->topLevelItem(i)->text(0);
    return names;
}

void SelectEntry(TPnLibrary& Panel, const QString& Name) {
    const auto found = Panel.ListView()->findItems(Name, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << Name.toStdString();
    Panel.ListView()->setCurrentItem(found[0]);
}

class LibraryPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Root = test::FreshDir() + "/Library";
        SetLibraryRoot(Root);
        QDir().mkpath(Root + "/kfl/A");
        Responder.SetDefaultAnswer(dialogs::mrOk);
    }
    void TearDown() override { SetLibraryRoot(DefaultLibraryRoot()); }

    QString Root;
    TScriptedResponder Responder;
    dialogs::TScopedMessageService Scoped{Responder};
};

TEST_F(LibraryPanel, SaveListSortMoveRenameDelete) {
    // Save: an empty name keeps the dialog open with the message.
    WhenDialogShows([](TfmLibrarySave& Dialog) {
        Dialog.BtnSave()->click();
        EXPECT_TRUE(Dialog.isVisible());
        SelectFolder(*Dialog.PnLibrary()->DirTreeView(), "Filters\\A");
        EXPECT_FALSE(Dialog.BtnOverwrite()->isEnabled()) << "no entry selected";
        Dialog.EdName()->setText("First");
        Dialog.BtnSave()->click();
    });
    ASSERT_TRUE(SaveToLibrary(rKFL, "", 4, Writes("data")));
    ASSERT_GE(Responder.Count(), 1);
    EXPECT_EQ(
        Responder.Records()[0].Text,
        "Name field must not be empty.\rPlease enter a name for identification in the Library.");
    const QString first = Root + "/kfl/A/klib0000.kfl";
    TLibraryFile saved(rKFL, first);
    ASSERT_TRUE(saved.ReadHeader(true));
    EXPECT_EQ(saved.Name(), "First");
    EXPECT_EQ(saved.Author(), LoginName());
    ASSERT_TRUE(
        TLibraryFile(rKFL, Root + "/kfl/A/klib0001.kfl").Save("Second", "Adam", Writes(""), 0));
    // Not listed: another kind's header, and a file without one.
    ASSERT_TRUE(
        TLibraryFile(rKLC, Root + "/kfl/A/klib0002.kfl").Save("Stranger", "x", Writes(""), 0));
    QFile junk(Root + "/kfl/A/junk.kfl");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2000, 'j'));
    junk.close();

    TPnLibrary panel;
    panel.resize(600, 300);
    panel.show();
    int updates = 0;
    panel.Setup(rKFL, nullptr, [&updates] { ++updates; });
    EXPECT_EQ(panel.TreeCaption(), "Filter Folders");
    panel.BuildTree();
    SelectFolder(*panel.DirTreeView(), "Filters\\A");
    EXPECT_EQ(panel.ListCaption(), "Contents of 'Filters\\A'");
    EXPECT_EQ(ListedNames(panel), (QStringList{"First", "Second"}));
    EXPECT_GT(updates, 0);

    // Two clicks on "Author": ascending, then descending.
    const QString me = LoginName();
    const bool adamFirst = QString("Adam") < me;
    panel.ListView()->SortByColumn(1);
    EXPECT_EQ(panel.ListView()->SortPicture(1), TListViewSort::spUp);
    EXPECT_EQ(panel.ListView()->SortPicture(0), TListViewSort::spNone);
    EXPECT_EQ(ListedNames(panel),
              adamFirst ? QStringList({"Second", "First"}) : QStringList({"First", "Second"}));
    panel.ListView()->SortByColumn(1);
    EXPECT_EQ(panel.ListView()->SortPicture(1), TListViewSort::spDown);
    test::SaveWidgetImage(panel, "library_panel_sorted_by_author");
    EXPECT_EQ(ListedNames(panel),
              adamFirst ? QStringList({"First", "Second"}) : QStringList({"Second", "First"}));

    // Move "Second" to the kind's root folder.
    SelectEntry(panel, "Second");
    ASSERT_TRUE(panel.MoveSelectedEntryTo(Root + "/kfl"));
    EXPECT_TRUE(QFile::exists(Root + "/kfl/klib0001.kfl"));
    EXPECT_EQ(ListedNames(panel), QStringList{"First"});

    // Rename folder A; typed names that are no single name are refused.
    TTvDirectory& tree = *panel.DirTreeView();
    for (const QString bad : {"..", ".", "x/y", "x\\y"}) {
        SelectFolder(tree, "Filters\\A");
        const int boxes = Responder.Count();
        EXPECT_FALSE(tree.RenameFolder(bad)) << bad.toStdString();
        EXPECT_FALSE(tree.NewFolder(bad)) << bad.toStdString();
        EXPECT_EQ(Responder.Count(), boxes + 2);
    }
    EXPECT_TRUE(QDir(Root + "/kfl/A").exists());
    SelectFolder(tree, "Filters\\A");
    ASSERT_TRUE(tree.RenameFolder("B"));
    EXPECT_TRUE(QFile::exists(Root + "/kfl/B/klib0000.kfl"));
    SelectFolder(tree, "Filters");
    EXPECT_TRUE(TTvDirectory::IsRootNode(tree.currentItem()));
    EXPECT_FALSE(tree.RenameFolder("Other")) << "the root stays";
    EXPECT_FALSE(tree.DoDelete());
    EXPECT_TRUE(tree.NewFolder("C"));
    QMenu menu;
    menu.addAction("New Folder");
    tree.SetPopupMenu(&menu);
    Q_EMIT tree.customContextMenuRequested(QPoint(1, tree.viewport()->height() - 1));
    EXPECT_FALSE(menu.isVisible()) << "below the last node";
    Q_EMIT tree.customContextMenuRequested(tree.visualItemRect(tree.topLevelItem(0)).center());
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    EXPECT_TRUE(QDir(Root + "/kfl/C").exists());

    // Edit the entry's name and author in the short form.
    SelectFolder(tree, "Filters\\B");
    SelectEntry(panel, "First");
    WhenDialogShows([](TfmLibrarySave& Dialog) {
        EXPECT_FALSE(Dialog.BtnOverwrite()->isVisibleTo(&Dialog));
        EXPECT_FALSE(Dialog.PnLibrary()->isVisibleTo(&Dialog));
        EXPECT_EQ(Dialog.EntryName(), "First");
        Dialog.EdName()->setText("Renamed");
        Dialog.BtnSave()->click();
    });
    ASSERT_TRUE(panel.EditEntry());
    EXPECT_EQ(ListedNames(panel), QStringList{"Renamed"});

    // Delete the last entry into the Trash.
    SelectEntry(panel, "Renamed");
    Responder.Push(dialogs::mrYes);
    QTest::keyClick(panel.ListView(), Qt::Key_Delete);
    EXPECT_TRUE(
        Responder.Last().Text.startsWith("Are you sure you want to move Renamed, created by "));
    EXPECT_FALSE(QFile::exists(Root + "/kfl/B/klib0000.kfl"));
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/klib0000.kfl"));
    EXPECT_EQ(ListedNames(panel), QStringList{"<no entries>"});
    EXPECT_FALSE(panel.SelectionValid());
}

// The library lies on a second file system (a shared data disk) whose Trash
// folder for the user another user has made: "Delete" and a move onto an
// existing name leave every file where it was and say why.
TEST_F(LibraryPanel, ATrashFolderOfAnotherUserTakesNothing) {
    if (!test::CanChangeUser())
        GTEST_SKIP() << "a second user needs root";
    for (const test::TForeignTrash form :
         {test::TForeignTrash::OwnName, test::TForeignTrash::Both}) {
        SCOPED_TRACE(form == test::TForeignTrash::OwnName ? ".Trash-uid" : "both");
        const test::TScratchFileSystem disk;
        if (!disk.Ready())
            GTEST_SKIP() << disk.Reason().toStdString();
        const QString library = disk.Path() + "/Library";
        for (const QString& folder :
             {library, library + "/kfl", library + "/kfl/A", library + "/kfl/B"})
            ASSERT_TRUE(test::MakeFolderOf(folder, test::kFirstUser, 0700));
        ASSERT_TRUE(
            test::PlantForeignTrash(disk.Path(), form, test::kFirstUser, test::kSecondUser));
        const QString trash = test::ForeignTrashFolder(disk.Path(), form, test::kFirstUser);
        SetLibraryRoot(library);
        test::TActAsUser user(test::kFirstUser);
        ASSERT_TRUE(user.Active());
        const QString first = library + "/kfl/A/klib0000.kfl";
        const QString other = library + "/kfl/B/klib0000.kfl";
        ASSERT_TRUE(TLibraryFile(rKFL, first).Save("Notes", "Me", Writes("confidential"), 12));
        ASSERT_TRUE(TLibraryFile(rKFL, other).Save("Older", "Me", Writes("older notes!"), 12));
        const QByteArray firstBytes = ReadBytes(first);
        const QByteArray otherBytes = ReadBytes(other);

        TPnLibrary panel;
        panel.resize(600, 300);
        panel.show();
        panel.Setup(rKFL, nullptr, nullptr);
        panel.BuildTree();
        SelectFolder(*panel.DirTreeView(), "Filters\\A");
        SelectEntry(panel, "Notes");
        Responder.Push(dialogs::mrYes); // "Are you sure you want to move Notes, …"
        EXPECT_FALSE(panel.DeleteEntry());
        EXPECT_EQ(Responder.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(Responder.Last().Text, "Could not delete file " + first + "\rThe Trash folder " +
                                             trash + " belongs to another user; " + first +
                                             " is not deleted.");
        EXPECT_EQ(ReadBytes(first), firstBytes) << "the file stays where it was";

        SelectEntry(panel, "Notes");
        Responder.Push(dialogs::mrYes); // "… already exists. Do you want to replace it?"
        EXPECT_FALSE(panel.MoveSelectedEntryTo(library + "/kfl/B"));
        EXPECT_EQ(Responder.Last().Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(Responder.Last().Text, "The Trash folder " + trash +
                                             " belongs to another user; " + other +
                                             " is not replaced.");
        EXPECT_EQ(ReadBytes(first), firstBytes);
        EXPECT_EQ(ReadBytes(other), otherBytes);
        EXPECT_TRUE(QDir(trash + "/files").isEmpty()) << "nothing went into the other's folder";
    }
}

TEST_F(LibraryPanel, OverwriteAsksAndCancelWritesNothing) {
    const QString entry = Root + "/kfl/klib0000.kfl";
    ASSERT_TRUE(TLibraryFile(rKFL, entry).Save("Old", "Eve", Writes("old"), 3));

    WhenDialogShows([](TfmLibrarySave& Dialog) { Dialog.BtnCancel()->click(); });
    EXPECT_FALSE(SaveToLibrary(rKFL, "Anything", 3, Writes("new")));
    EXPECT_EQ(QDir(Root + "/kfl").entryList(QDir::Files), QStringList{"klib0000.kfl"});

    WhenDialogShows([this](TfmLibrarySave& Dialog) {
        SelectFolder(*Dialog.PnLibrary()->DirTreeView(), "Filters");
        SelectEntry(*Dialog.PnLibrary(), "Old");
        EXPECT_TRUE(Dialog.BtnOverwrite()->isEnabled());
        Responder.Push(dialogs::mrNo);
        Dialog.BtnOverwrite()->click();
        EXPECT_EQ(Responder.Last().Text,
                  "Are you sure you want to overwrite\rOld, created by Eve?\r(File: " + Root +
                      "/kfl/klib0000.kfl)");
        EXPECT_TRUE(Dialog.isVisible());
        Responder.Push(dialogs::mrYes);
        Dialog.BtnOverwrite()->click();
    });
    ASSERT_TRUE(SaveToLibrary(rKFL, "New", 3, Writes("new")));
    TLibraryFile entryFile(rKFL, entry);
    ASSERT_TRUE(entryFile.ReadHeader(true));
    EXPECT_EQ(entryFile.Name(), "New");
    EXPECT_EQ(QDir(Root + "/kfl").entryList(QDir::Files), QStringList{"klib0000.kfl"});

    // No folder selected: a new entry goes to the kind's root folder.
    WhenDialogShows([](TfmLibrarySave& Dialog) {
        Dialog.PnLibrary()->DirTreeView()->setCurrentItem(nullptr);
        Dialog.BtnSave()->click();
    });
    ASSERT_TRUE(SaveToLibrary(rKFL, "Third", 3, Writes("new")));
    EXPECT_TRUE(QFile::exists(Root + "/kfl/klib0001.kfl"));
}

} // namespace
} // namespace korvex
