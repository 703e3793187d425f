#include "diagram/export/save_dialog_image.h"

#include "diagram/export/image_options.h"
#include "lib/files/file_utils.h"
#include "lib/texts/common_texts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

TSaveDialogOptions::TSaveDialogOptions(QWidget* AOwner) : QFileDialog(AOwner) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    FEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    FBtnOptions = new QPushButton(sOptionsBtn, this);
    // Below the OK and Cancel buttons, in their column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const auto* box = findChild<QDialogButtonBox*>();
        int row = grid->rowCount(), column = grid->columnCount() - 1;
        if (box) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(const_cast<QDialogButtonBox*>(box)), &r, &c, &rs,
                                  &cs);
            row = r + rs;
            column = c;
        }
        grid->addWidget(FBtnOptions, row, column);
    }
    connect(FBtnOptions, &QPushButton::clicked, this, [this] {
        if (OnOptions)
            OnOptions(FBtnOptions);
    });
    connect(this, &QFileDialog::filterSelected, this, [this] { TypeChange(); });
}

void TSaveDialogOptions::SetFilter(const QString& AFilter) {
    const QStringList parts = AFilter.split('|');
    FFilters.clear();
    for (int i = 0; i + 1 < parts.size(); i += 2)
        FFilters.append(parts[i].contains(parts[i + 1])
                            ? parts[i]
                            : parts[i] + QStringLiteral(" (") + parts[i + 1] + ')');
    setNameFilters(FFilters);
}

int TSaveDialogOptions::FilterIndex() const {
    return int(FFilters.indexOf(selectedNameFilter())) + 1;
}

void TSaveDialogOptions::SetFilterIndex(int Value) {
    if (Value >= 1 && Value <= FFilters.size())
        selectNameFilter(FFilters[Value - 1]);
}

bool TSaveDialogOptions::Execute() {
    if (!FInitialDir.isEmpty())
        setDirectory(FInitialDir);
    if (!FFileName.isEmpty())
        selectFile(QFileInfo(FFileName).fileName());
    TypeChange();
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    FFileName = selectedFiles().first();
    return true;
}

TSaveDialogImage::TSaveDialogImage(QWidget* AOwner) : TSaveDialogOptions(AOwner) {
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setFileMode(QFileDialog::AnyFile);
}

void TSaveDialogImage::TypeChange() {
    const int index = FilterIndex();
    if (index >= 1 && index <= 3) {
        const QString ext = ImageFormatExt(TValidImageFormat(index - 1));
        setDefaultSuffix(ext.mid(1));
        const QString current = FileNameEdit() && !FileNameEdit()->text().isEmpty()
                                    ? FileNameEdit()->text()
                                    : QFileInfo(FFileName).fileName();
        if (!current.isEmpty()) {
            const QString renamed = ChangeFileExt(current, ext);
            FFileName = QFileInfo(FFileName).dir().filePath(renamed);
            if (FileNameEdit())
                FileNameEdit()->setText(renamed);
        }
    }
    BtnOptions()->setEnabled(true);
}

bool TSaveDialogImage::Execute() {
    if (!TSaveDialogOptions::Execute())
        return false;
    const int index = FilterIndex();
    if (index < 1 || index > 3)
        return false;
    FFileName = ChangeFileExt(FFileName, ImageFormatExt(TValidImageFormat(index - 1)));
    return true;
}

} // namespace korvex
