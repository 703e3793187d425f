#include "lib/ui/parts/widgets/choose_file.h"

#include <QFileDialog>

namespace korvex {

QString ChooseExistingFile(QWidget* Parent, const QString& Title, const QString& InitialDir,
                           const QString& Filter, const QString& DefaultSuffix,
                           const QString& StartFile) {
    QFileDialog dialog(Parent, Title, InitialDir, Filter);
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
