#pragma once

// The library panel: the folders of one kind of entry at the left, the valid
// entries of the selected folder at the right (name, author, file), with
// folder commands, moving an entry by dragging it onto a folder, deleting it
// to the Trash and editing its name and author.

#include "report/library/files/library_file.h"
#include "report/library/ui/list_view_sort.h"
#include "report/library/ui/tv_directory.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSplitter;

namespace korvex {

class TPnLibrary : public QWidget {
    Q_OBJECT
public:
    using TNotify = std::function<void()>;

    explicit TPnLibrary(QWidget* Parent = nullptr);

    void Setup(TLibraryType LibType, TNotify OnDoubleClick, TNotify OnUpdateItems);
    void BuildTree();
    void RebuildListView(const QString& Dir);

    bool SelectionValid() const;
    TLibraryFile* SelectedLibraryFile() const;
    QString SelectedFileName() const;
    QString SelectedDirectory() const;

    // The short save dialog for the selected entry; its header rewritten.
    bool EditEntry();
    // The selected entry to the Trash after the user's Yes.
    bool DeleteEntry();
    // The user's Yes to overwriting the selected entry.
    bool OverwriteWarning();
    // Moves the selected entry's file into Dir and rebuilds the list.
    bool MoveSelectedEntryTo(const QString& Dir);

    TListViewSort* ListView() const { return FListView; }
    TTvDirectory* DirTreeView() const { return FTreeView; }
    QString TreeCaption() const;
    QString ListCaption() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FolderSelected();
    void UpdateItems();

    TNotify FOnUpdateItems;
    TNotify FOnDoubleClick;
    TListViewSort* FListView;
    TLibraryFileList FLibFileList;
    TLibraryType FLibType = rKLC;
    QWidget* FPnTree;
    QWidget* FPnList;
    QLabel* FPnTreeCap;
    QLabel* FPnListCap;
    QSplitter* FSplitter;
    TTvDirectory* FTreeView;
};

} // namespace korvex
