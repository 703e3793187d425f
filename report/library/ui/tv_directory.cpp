#include "report/library/ui/tv_directory.h"

#include "lib/files/file_names.h"
#include "platform/dialogs/messages/message_service.h"
#include "report/shellops/fileops/shell_file_operation.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace korvex {

namespace {

constexpr int kPathRole = Qt::UserRole + 1; // index into FStringList
constexpr int kRootRole = Qt::UserRole + 2; // the node of the root folder

// Every node in the tree's order.
void CollectNodes(QTreeWidgetItem* Node, QList<QTreeWidgetItem*>& List) {
    List.append(Node);
    for (int i = 0; i < Node->childCount(); ++i)
        CollectNodes(Node->child(i), List);
}

QList<QTreeWidgetItem*> AllNodes(const QTreeWidget& Tree) {
    QList<QTreeWidgetItem*> list;
    for (int i = 0; i < Tree.topLevelItemCount(); ++i)
        CollectNodes(Tree.topLevelItem(i), list);
    return list;
}

} // namespace

TTvDirectory::TTvDirectory(QWidget* Parent) : TTreeViewSpecial(Parent) {
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        if (FPopupMenu != nullptr && itemAt(At) != nullptr)
            FPopupMenu->popup(viewport()->mapToGlobal(At));
    });
}

QTreeWidgetItem* TTvDirectory::AddNode(QTreeWidgetItem* Parent, const QString& Caption,
                                       const QString& Path, bool IsRoot) {
    auto* node = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(this);
    node->setText(0, Caption);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    node->setData(0, kPathRole, int(FStringList.size()));
    node->setData(0, kRootRole, IsRoot);
    FStringList.append(Path);
    return node;
}

void TTvDirectory::AddFolders(QTreeWidgetItem* Parent, const QString& Directory) {
    // All folders of one level first, then their contents.
    const QStringList names =
        QDir(Directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QList<QPair<QTreeWidgetItem*, QString>> added;
    for (const QString& name : names) {
        if (name.startsWith(u'.'))
            continue;
        const QString path = Directory + u'/' + name;
        added.append({AddNode(Parent, name, path, false), path});
    }
    for (const auto& [node, path] : added)
        AddFolders(node, path);
}

void TTvDirectory::Build(const QString& RootName, const QString& RootDirectory) {
    const int selected = AllNodes(*this).indexOf(currentItem());
    setUpdatesEnabled(false);
    clear();
    FStringList.clear();
    FRootName = RootName;
    FRootDirectory = RootDirectory;
    QTreeWidgetItem* top = nullptr;
    if (!RootName.isEmpty())
        top = AddNode(nullptr, RootName, RootDirectory, true);
    AddFolders(top, RootDirectory);
    if (top != nullptr)
        top->setExpanded(true);
    sortItems(0, Qt::AscendingOrder);
    setUpdatesEnabled(true);
    const QList<QTreeWidgetItem*> nodes = AllNodes(*this);
    if (!nodes.isEmpty())
        setCurrentItem(nodes[qBound(0, selected, int(nodes.size()) - 1)]);
}

QString TTvDirectory::GetDirectory(const QTreeWidgetItem* Node) const {
    if (Node == nullptr)
        return {};
    const int index = Node->data(0, kPathRole).toInt();
    return index >= 0 && index < FStringList.size() ? FStringList[index] : QString();
}

QString TTvDirectory::SelectedDirectory() const {
    return GetDirectory(currentItem());
}

QString TTvDirectory::GetDirectoryAt(int X, int Y) const {
    return GetDirectory(itemAt(X, Y));
}

QString TTvDirectory::GetNodeCaptionPath(const QTreeWidgetItem* Node) const {
    return GetNodePath(u'\\', Node);
}

bool TTvDirectory::IsRootNode(const QTreeWidgetItem* Node) {
    return Node != nullptr && Node->data(0, kRootRole).toBool();
}

bool TTvDirectory::ValidFolderName(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(0));
}

namespace {

bool CheckFolderName(const QString& Name) {
    if (TTvDirectory::ValidFolderName(Name))
        return true;
    dialogs::MessageDlg(
        QStringLiteral("\"%1\" is no valid folder name.\rA folder name must not contain \"/\" or "
                       "\"\\\" and must not be \".\" or \"..\".")
            .arg(Name),
        dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

} // namespace

bool TTvDirectory::NewFolder(const QString& Name) {
    if (currentItem() == nullptr || Name.isEmpty() || !CheckFolderName(Name))
        return false;
    if (MakeFolders(SelectedDirectory() + u'/' + Name) != 0)
        return false;
    DoUpdate();
    return true;
}

bool TTvDirectory::RenameFolder(const QString& Name) {
    QTreeWidgetItem* node = currentItem();
    if (node == nullptr || IsRootNode(node) || Name.isEmpty() || Name == node->text(0) ||
        !CheckFolderName(Name))
        return false;
    const QString old = GetDirectory(node);
    const QString target = old.left(old.lastIndexOf(u'/') + 1) + Name;
    if (!ShellRenameFile(this, old, target))
        return false;
    DoUpdate();
    return true;
}

bool TTvDirectory::DoDelete() {
    QTreeWidgetItem* node = currentItem();
    if (node == nullptr || IsRootNode(node))
        return false;
    if (!ShellDeleteToRecycleBin(this, GetDirectory(node), true))
        return false;
    DoUpdate();
    return true;
}

void TTvDirectory::DoUpdate() {
    Build(FRootName, FRootDirectory);
}

void TTvDirectory::DoNewFolder() {
    if (currentItem() != nullptr)
        NewFolder(AskFolderName(QStringLiteral("New Folder"), QStringLiteral("New Folder")));
}

void TTvDirectory::DoRename() {
    QTreeWidgetItem* node = currentItem();
    if (node != nullptr && !IsRootNode(node))
        RenameFolder(AskFolderName(QStringLiteral("Rename Folder"), node->text(0)));
}

QString TTvDirectory::AskFolderName(const QString& Title, const QString& Name) {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TfmRenameNew"));
    dialog.setWindowTitle(Title);
    auto* label = new QLabel(QStringLiteral("Folder name"), &dialog);
    label->move(8, 8);
    auto* edit = new QLineEdit(Name, &dialog);
    edit->setGeometry(8, 28, 250, edit->sizeHint().height());
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setGeometry(edit->geometry().right() + 1 + 20, 8, 90, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    cancel->setGeometry(ok->x(), ok->geometry().bottom() + 1 + 2, 90, 25);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.setFixedSize(ok->geometry().right() + 1 + 8,
                        qMax(cancel->geometry().bottom(), edit->geometry().bottom()) + 1 + 8);
    return dialog.exec() == QDialog::Accepted ? edit->text() : QString();
}

} // namespace korvex
