#include "report/library/ui/pn_library.h"

#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"
#include "report/helpers/treeimages/data_control_images.h"
#include "report/helpers/window/list_view_columns.h"
#include "report/library/ui/fm_library_save.h"
#include "report/shellops/fileops/shell_file_operation.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace korvex {

namespace {

constexpr int kEntryRole = Qt::UserRole + 1; // 1-based index into FLibFileList

QLabel* CaptionBar(QWidget* Parent, const QString& Text) {
    auto* bar = new QLabel(Text, Parent);
    bar->setFixedHeight(24);
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->setMargin(3);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return bar;
}

QWidget* Column(QWidget* Parent, QLabel*& Caption, const QString& Text, QWidget* Body) {
    auto* panel = new QWidget(Parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Caption = CaptionBar(panel, Text);
    layout->addWidget(Caption);
    layout->addWidget(Body);
    return panel;
}

int KindImageIndex(TLibraryType Kind) {
    switch (Kind) {
    case rKLC:
        return GetLocationImageIndex();
    case rK2D:
        return GetDiagram2DImageIndex();
    case rK3D:
        return GetDiagram3DImageIndex();
    case rKLS:
        return GetListingImageIndex();
    case rKFL:
        return GetFilterImageIndex();
    case rKCL:
        return GetClusterImageIndex();
    }
    return -1;
}

bool PlainKey(const QKeyEvent& Event, int Key) {
    return Event.key() == Key && (Event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A Yes/No/Cancel question about an entry; True only for Yes.
bool ConfirmYes(const QString& Format, const TLibraryFile& Entry) {
    const QString text = rtl::Format(Format, {Entry.Name(), Entry.Author(), Entry.FileName()});
    return dialogs::MessageDlg(text, dialogs::TMsgDlgType::mtConfirmation,
                               {dialogs::TMsgDlgBtn::mbYes, dialogs::TMsgDlgBtn::mbNo,
                                dialogs::TMsgDlgBtn::mbCancel}) == dialogs::mrYes;
}

} // namespace

TPnLibrary::TPnLibrary(QWidget* Parent)
    : QWidget(Parent), FListView(new TListViewSort), FSplitter(new QSplitter(Qt::Horizontal, this)),
      FTreeView(new TTvDirectory) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitter);
    FPnTree = Column(FSplitter, FPnTreeCap, QStringLiteral("All Folders"), FTreeView);
    FPnList = Column(FSplitter, FPnListCap, QString(), FListView);
    FSplitter->addWidget(FPnTree);
    FSplitter->addWidget(FPnList);
    FSplitter->setSizes({150, 400});
    FSplitter->setStretchFactor(1, 1);
    FListView->SetAutoSortByText(true);
    FListView->setDragEnabled(false);
    FListView->setDragDropMode(QAbstractItemView::DragOnly);
    FListView->installEventFilter(this);
    FTreeView->setAcceptDrops(true);
    FTreeView->viewport()->installEventFilter(this);
    connect(FTreeView, &QTreeWidget::currentItemChanged, this, &TPnLibrary::FolderSelected);
    connect(FListView, &QTreeWidget::itemClicked, this, &TPnLibrary::UpdateItems);
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FOnDoubleClick)
            FOnDoubleClick();
    });
    connect(FListView, &QTreeWidget::currentItemChanged, this, [this] {
        FListView->setDragEnabled(SelectionValid());
        UpdateItems();
    });
}

void TPnLibrary::Setup(TLibraryType LibType, TNotify OnDoubleClick, TNotify OnUpdateItems) {
    FLibType = LibType;
    FOnDoubleClick = std::move(OnDoubleClick);
    FOnUpdateItems = std::move(OnUpdateItems);
    FPnTreeCap->setText(LibraryKinds(LibType).Folder);
    FListView->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Author"), QStringLiteral("File")});
}

void TPnLibrary::BuildTree() {
    const TLibraryRecord kind = LibraryKinds(FLibType);
    FTreeView->Build(kind.Caption, kind.Path);
}

QString TPnLibrary::TreeCaption() const {
    return FPnTreeCap->text();
}
QString TPnLibrary::ListCaption() const {
    return FPnListCap->text();
}

void TPnLibrary::FolderSelected() {
    QTreeWidgetItem* node = FTreeView->currentItem();
    FPnListCap->setText(
        rtl::Format(QStringLiteral("Contents of '%s'"), {FTreeView->GetNodeCaptionPath(node)}));
    RebuildListView(FTreeView->GetDirectory(node));
}

void TPnLibrary::UpdateItems() {
    if (FOnUpdateItems)
        FOnUpdateItems();
}

void TPnLibrary::RebuildListView(const QString& Dir) {
    if (FListView->columnCount() < 3)
        return;
    FListView->clear();
    FLibFileList.Clear();
    const QString ext = LibraryKinds(FLibType).Ext;
    if (!Dir.isEmpty()) {
        const QStringList names = QDir(Dir).entryList({u'*' + ext}, QDir::Files | QDir::Hidden,
                                                      QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            auto entry = std::make_unique<TLibraryFile>(FLibType, Dir + u'/' + name);
            if (entry->ReadHeader(true))
                FLibFileList.Add(std::move(entry));
        }
    }
    FListView->setUpdatesEnabled(false);
    const QList<QIcon>& images = GetDataControlImages();
    const int image = KindImageIndex(FLibType);
    for (int i = 1; i <= FLibFileList.Count(); ++i) {
        const TLibraryFile* entry = FLibFileList.GetLibraryFile(i);
        auto* item = new QTreeWidgetItem(
            FListView, {entry->Name(), entry->Author(), QFileInfo(entry->FileName()).fileName()});
        item->setData(0, kEntryRole, i);
        if (image >= 0 && image < images.size())
            item->setIcon(0, images[image]);
    }
    if (FLibFileList.Count() == 0)
        new QTreeWidgetItem(FListView, {QStringLiteral("<no entries>")});
    FListView->setUpdatesEnabled(true);
    if (FListView->SortedCol() < 0)
        FListView->SetSortOrder(0, true);
    else
        FListView->Resort();
    AutoSizeListViewColumns(FListView, false);
    // The fitted widths leave out the room of the sort picture; give it back,
    // so that changing the sorted column does not squeeze the old one.
    const int sorted = FListView->SortedCol();
    if (FListView->AutoColExtend() && sorted >= 0 && sorted < FListView->columnCount())
        FListView->setColumnWidth(sorted,
                                  FListView->columnWidth(sorted) + TListViewSort::SortPictureRoom);
    UpdateItems();
}

bool TPnLibrary::SelectionValid() const {
    return SelectedLibraryFile() != nullptr;
}

TLibraryFile* TPnLibrary::SelectedLibraryFile() const {
    const QTreeWidgetItem* item = FListView->currentItem();
    if (item == nullptr || !item->isSelected())
        return nullptr;
    return FLibFileList.GetLibraryFile(item->data(0, kEntryRole).toInt());
}

QString TPnLibrary::SelectedFileName() const {
    const TLibraryFile* entry = SelectedLibraryFile();
    return entry != nullptr ? entry->FileName() : QString();
}

QString TPnLibrary::SelectedDirectory() const {
    return FTreeView->SelectedDirectory();
}

bool TPnLibrary::EditEntry() {
    TLibraryFile* entry = SelectedLibraryFile();
    if (entry == nullptr)
        return false;
    TfmLibrarySave dialog(this);
    dialog.SetEntryName(entry->Name());
    dialog.SetAuthor(entry->Author());
    if (!dialog.Execute(FLibType, false))
        return false;
    entry->SetName(dialog.EntryName());
    entry->SetAuthor(dialog.Author());
    const bool written = entry->RewriteHeader();
    RebuildListView(SelectedDirectory());
    return written;
}

bool TPnLibrary::DeleteEntry() {
    const TLibraryFile* entry = SelectedLibraryFile();
    if (entry == nullptr)
        return false;
    const QString file = entry->FileName();
    if (!ConfirmYes(QStringLiteral("Are you sure you want to move %s, created by %s to the Recycle "
                                   "Bin?\r(File: %s)"),
                    *entry))
        return false;
    // The shell shows no box here: its reason (a Trash folder that is not the
    // user's own, for one) follows the library's own message.
    QStringList why;
    const bool deleted = ShellDeleteToRecycleBin(this, file, false, &why);
    if (!deleted)
        dialogs::MessageDlg(QStringLiteral("Could not delete file ") + file +
                                (why.isEmpty() ? QString() : u'\r' + why.join(u'\r')),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    RebuildListView(SelectedDirectory());
    return deleted;
}

bool TPnLibrary::OverwriteWarning() {
    const TLibraryFile* entry = SelectedLibraryFile();
    if (entry == nullptr)
        return false;
    return ConfirmYes(
        QStringLiteral("Are you sure you want to overwrite\r%s, created by %s?\r(File: %s)"),
        *entry);
}

bool TPnLibrary::MoveSelectedEntryTo(const QString& Dir) {
    const QString file = SelectedFileName();
    if (file.isEmpty() || Dir.isEmpty())
        return false;
    const bool moved = ShellMoveFiles(this, file, Dir);
    RebuildListView(SelectedDirectory());
    return moved;
}

bool TPnLibrary::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FListView && Event->type() == QEvent::KeyPress &&
        PlainKey(*static_cast<QKeyEvent*>(Event), Qt::Key_Delete)) {
        DeleteEntry();
        return true;
    }
    if (Watched == FTreeView->viewport()) {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(Event);
            const bool fromList = drag->source() == FListView && SelectionValid();
            const QPoint at = drag->position().toPoint();
            if (fromList && !FTreeView->GetDirectoryAt(at.x(), at.y()).isEmpty())
                drag->acceptProposedAction();
            else if (fromList && Event->type() == QEvent::DragEnter)
                drag->accept(); // keep receiving moves over the folders
            else
                drag->ignore();
            FTreeView->CheckDragScroll(at.x(), at.y());
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            FTreeView->DisableScrollTimer();
            if (drop->source() == FListView && SelectionValid()) {
                const QPoint at = drop->position().toPoint();
                drop->setDropAction(Qt::IgnoreAction); // the file is moved here, not by the list
                drop->accept();
                MoveSelectedEntryTo(FTreeView->GetDirectoryAt(at.x(), at.y()));
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace korvex
