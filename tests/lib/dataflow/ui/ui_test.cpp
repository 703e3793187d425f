#include "tests/lib/dataflow/dataflow_fixture.h"

#include "lib/dataflow/ui/menu_item_dt.h"
#include "lib/dataflow/ui/save_text_file_dialog.h"
#include "lib/dataflow/ui/tree_pictures.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::TStubProcessor;
using test::TStubSource;

TEST(DataflowUi, PropertiesItemsRunUpToTheFirstServerThatCannotEdit) {
    auto source = MakeControl<TStubSource>();
    auto* top = TDataControl::New<TStubProcessor>(QStringLiteral("Top"), false);
    top->SetDataServer(source.get());
    auto* mid = TDataControl::New<TStubProcessor>(QStringLiteral("Mid"));
    mid->SetDataServer(top);
    auto* low = TDataControl::New<TStubProcessor>(QStringLiteral("Low"));
    low->SetDataServer(mid);
    auto* owner = TDataControl::New<TStubProcessor>(QStringLiteral("Owner"));
    owner->SetDataServer(low);

    QMenu menu;
    AddServerPropertiesTo(*low, owner, &menu, idvFull);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2); // Low, Mid; Top cannot edit its properties
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Properties of Low ..."));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Properties of Mid ..."));
    auto* item = qobject_cast<TMenuItemDt*>(actions[1]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->DataControl(), owner);
    item->trigger();
    EXPECT_EQ(mid->Edits, 1);
    EXPECT_EQ(mid->EditedFor, owner);
}

TEST(DataflowUi, TreePicturesAreDistinctDrawings) {
    ASSERT_EQ(TreeImageList().size(), TreePictureCount);
    EXPECT_EQ(DrawTreePicture(0), DrawTreePicture(tpDS_PRI));
    QImage sheet(16 * TreePictureCount, 16, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 1; i < TreePictureCount; ++i) {
        const QImage picture = DrawTreePicture(i);
        EXPECT_NE(picture, DrawTreePicture(i == 1 ? 2 : 1)) << i;
        p.drawImage(16 * i, 0, picture);
    }
    p.end();
    test::SaveTestImage(sheet, QStringLiteral("dataflow_tree_pictures"));
    EXPECT_TRUE(TreePicture(-1).isNull());
}

class TFilledDialog : public TSaveTextFileDialog {
public:
    QString Name;
    int EncodingIndex = 0;
    QString SeenFilter;
    QString SeenEncoding;

protected:
    int Run(QFileDialog& ADialog, QComboBox& AEncodings) override {
        SeenFilter = ADialog.nameFilters().join(QLatin1Char(','));
        SeenEncoding = AEncodings.currentText();
        AEncodings.setCurrentIndex(EncodingIndex);
        ADialog.selectFile(Name);
        return QDialog::Accepted;
    }
};

TEST(DataflowUi, SaveTextFileDialogOffersTheEncodings) {
    QTemporaryDir dir;
    TFilledDialog dialog;
    dialog.Name = dir.filePath(QStringLiteral("result.txt"));
    dialog.EncodingIndex = teUTF7;
    TTextFileDialogRequest request;
    request.InitialDir = dir.path();
    TTextFileChoice choice;
    ASSERT_TRUE(dialog.Execute(request, choice));
    EXPECT_EQ(dialog.SeenFilter, QStringLiteral("Text File (*.txt)"));
    EXPECT_EQ(dialog.SeenEncoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(choice.Encoding, teUTF7);
    EXPECT_EQ(choice.FileName, dialog.Name);
}

} // namespace
} // namespace korvex
