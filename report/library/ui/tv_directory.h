#pragma once

// The folder tree of the library panel: one node per folder below a root
// folder, each knowing its full path.

#include "report/tree/tree_view_special.h"

#include <QStringList>

class QMenu;

namespace korvex {

class TTvDirectory : public TTreeViewSpecial {
    Q_OBJECT
public:
    explicit TTvDirectory(QWidget* Parent = nullptr);

    // With an empty RootName the folders below RootDirectory are the top
    // nodes, else one top node RootName stands for RootDirectory. The node at
    // the same position as before stays selected (else the first one).
    void Build(const QString& RootName, const QString& RootDirectory);

    QString SelectedDirectory() const;
    QString GetDirectory(const QTreeWidgetItem* Node) const;
    // Viewport coordinates.
    QString GetDirectoryAt(int X, int Y) const;
    // The captions from the top node down to Node, joined by "\".
    QString GetNodeCaptionPath(const QTreeWidgetItem* Node) const;
    // The node that stands for the root folder (marked when it is made).
    static bool IsRootNode(const QTreeWidgetItem* Node);

    // A folder name typed by the user is one name: not empty, no "/" or "\",
    // not "." or "..".
    static bool ValidFolderName(const QString& Name);

    // Each asks for a name in the folder-name dialog, then does the work below.
    void DoNewFolder();
    void DoRename();
    // Moves the selected folder (not the root) to the Trash, the user asked.
    bool DoDelete();
    void DoUpdate();

    // The context menu (not owned); it opens only over a node.
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

    // A new folder Name below the selected one; an invalid name is refused
    // with a box. True when made.
    bool NewFolder(const QString& Name);
    // The selected folder (not the root) renamed to Name.
    bool RenameFolder(const QString& Name);

private:
    void AddFolders(QTreeWidgetItem* Parent, const QString& Directory);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Caption, const QString& Path,
                             bool IsRoot);
    // The name dialog; empty when cancelled.
    QString AskFolderName(const QString& Title, const QString& Name);

    QMenu* FPopupMenu = nullptr;
    QStringList FStringList;
    QString FRootName;
    QString FRootDirectory;
};

} // namespace korvex
