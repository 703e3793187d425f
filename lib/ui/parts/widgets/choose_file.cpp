#include "lib/ui/parts/widgets/choose_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace korvex {

QString DefaultDataFolder() {
    return QDir::homePath() + QStringLiteral("/korvex/gstarted");
}

QString NearestExistingFolder(const QString& Folder) {
    if (Folder.isEmpty())
        return Folder;
    QString path = QDir::cleanPath(QDir(Folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // The root always exists; a path that does not get shorter ends the walk.
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

QString ChooseExistingFile(QWidget* Parent, const QString& Title, const QString& InitialDir,
                           const QString& Filter, const QString& DefaultSuffix,
                           const QString& StartFile) {
    // A folder that is gone (a fresh account without ~/korvex/gstarted, a
    // removed disk) would open the dialog in the current folder.
    QFileDialog dialog(Parent, Title, NearestExistingFolder(InitialDir), Filter);
    dialog.setDefaultSuffix(DefaultSuffix);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!StartFile.isEmpty())
        dialog.selectFile(StartFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace korvex
