#include "lib/dataflow/ui/save_text_file_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace korvex {

QString ToQtNameFilter(const QString& AFilter) {
    // Pairs of caption and pattern, separated by '|'.
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

bool TSaveTextFileDialog::Execute(const TTextFileDialogRequest& ARequest, TTextFileChoice& AChoice) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile); // the folder must exist in save mode
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !ARequest.OverwritePrompt);
    dialog.setDirectory(ARequest.InitialDir);
    dialog.selectFile(ARequest.FileName);
    dialog.setNameFilter(ToQtNameFilter(ARequest.Filter));
    dialog.setDefaultSuffix(ARequest.DefaultExt);

    auto* encodings = new QComboBox(&dialog);
    encodings->setObjectName(QStringLiteral("EncodingList"));
    encodings->addItems(ARequest.Encodings);
    encodings->setCurrentIndex(ARequest.Encoding);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Encoding:"), &dialog), row, 0);
        grid->addWidget(encodings, row, 1);
    }

    if (Run(dialog, *encodings) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    AChoice.FileName = dialog.selectedFiles().constFirst();
    const int index = encodings->currentIndex();
    AChoice.Encoding = index >= 0 && index < TextEncodingCount ? TTextEncoding(index) : teUTF8;
    return true;
}

int TSaveTextFileDialog::Run(QFileDialog& ADialog, QComboBox&) { return ADialog.exec(); }

void TSaveTextFileDialog::Install() {
    static TSaveTextFileDialog dialog;
    SetTextFileDialog(&dialog);
}

} // namespace korvex
