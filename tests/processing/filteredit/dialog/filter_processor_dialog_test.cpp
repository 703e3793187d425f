#include "processing/comment/comment_editor.h"
#include "processing/core/filter_processor.h"
#include "processing/filteredit/dialog/filter_report.h"
#include "processing/filteredit/dialog/fm_filter_processor.h"
#include "processing/filteredit/editor/grp_filter.h"
#include "processing/filteredit/editor/tree_filter.h"

#include "lib/text/blocks/huge_comment.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/btn_help.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/help_service.h"
#include "report/engine/core/rpt_items.h"
#include "report/engine/core/rpt_report.h"
#include "report/library/files/library_file.h"
#include "report/library/ui/fm_library_save.h"
#include "report/output/window/fm_ask_page_size.h"
#include "report/output/window/fm_report_output.h"
#include "report/tree/tool_bar.h"
#include "tests/processing/processing_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvex {
namespace {

using test::TTestSource;

// A source whose data file has a name.
class TNamedSource : public TTestSource {
public:
    explicit TNamedSource(const QString& AName) { FBaseFileName = AName; }
};

// Runs Drive on the modal window of type T once it is shown; a window left open
// by a failed step is closed so the test does not wait.
template <typename T> void WhenShown(std::function<void(T&)> Drive) {
    QTimer::singleShot(0, [Drive] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        Drive(*window);
        if (window->isVisible())
            window->reject();
    });
}

class FilterProcessorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Source = TDataControl::New<TTestSource>();
        Processor = TDataControl::New<TFilterProcessor>();
        Processor->SetDataServer(Source);
        Processor->SetCustomID(1);
        Source->BuildControlList();
        Boxes.SetDefaultAnswer(dialogs::mrOk);
    }
    void TearDown() override {
        TFilterProcessor::SetPropertiesDialog(nullptr);
        SetLibraryRoot(DefaultLibraryRoot());
        TDataControl::Free(Source);
    }
    void A40AndC3() {
        auto* p = Processor->Filter().AddFilterPass();
        p->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 40);
        p->AddCondition()->Setup(A_Channel, frEqual, 3);
        Processor->Filter().AddFilterPass()->AddCondition()->Setup(A_AmpdB, frGreaterEqual, 60);
        Processor->Filter().Reset(Processor);
    }
    static QStringList Captions(const TRptReport& AReport) {
        QStringList texts;
        const TRptBand& band = *AReport.FBndClient;
        for (int i = 1; i <= band.Count(); ++i)
            texts << static_cast<TRptLabel*>(band.Item(i))->FCaption;
        return texts;
    }

    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Scope{Boxes};
    TTestSource* Source = nullptr;
    TFilterProcessor* Processor = nullptr; // owned by the source
};

TEST_F(FilterProcessorDialog, SettingsReportDescribesThePasses) {
    A40AndC3();
    Processor->Filter().AddFilterPass();
    TRptReport report;
    CreateReportFilter(*Processor, report, QStringLiteral("File: /data/run.pri"));
    EXPECT_EQ(Captions(report),
              (QStringList{"Filter Processor - Settings Report", "File: /data/run.pri",
                           "Fl1: Filter Processor", "AE data passes filter...",
                           "     if all these conditions are true:", "          A [dB] >= 40 and",
                           "          CHAN = 3", "     or this condition is true:",
                           "          A [dB] >= 60", "     or <no condition>"}));
    EXPECT_EQ(static_cast<TRptLabel*>(report.FBndClient->Item(4))->FAlignment, taLeftJustify);
}

// Drives the report window that the Report button opens: the export chosen, the
// page width accepted, and the window's text and title taken before Close.
QString ReportWindowText(const std::function<void()>& APress, QString* ATitle = nullptr) {
    QString shown;
    test::TModalScript script({test::ChooseOption(1, sOKBtn),
                               [](QWidget* Ask) {
                                   auto* ask = dynamic_cast<TFmAskPageSize*>(Ask);
                                   ASSERT_NE(ask, nullptr);
                                   ask->BtnOk()->click();
                               },
                               [&](QWidget* Window) {
                                   auto* w = dynamic_cast<TfmReportOutput*>(Window);
                                   ASSERT_NE(w, nullptr);
                                   if (ATitle)
                                       *ATitle = w->windowTitle();
                                   shown = w->RichEdit()->toPlainText();
                                   w->BtnClose()->click();
                               }});
    APress();
    EXPECT_TRUE(script.Done());
    return shown;
}

TEST_F(FilterProcessorDialog, ReportButtonShowsTheSettingsReport) {
    A40AndC3();
    TfmFilterProcessor form;
    form.Setup(*Processor);
    QString title;
    const QString shown =
        ReportWindowText([&] { QTest::mouseClick(form.BtnReport(), Qt::LeftButton); }, &title);
    EXPECT_EQ(title, QStringLiteral("Filter Report"));
    for (const char* line : {"Filter Processor - Settings Report", "Fl1: Filter Processor",
                             "AE data passes filter...", "A [dB] >= 40 and", "A [dB] >= 60"})
        EXPECT_TRUE(shown.contains(QLatin1String(line))) << line << "\n" << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("File:"))); // no subtitle for "<none>"
}

TEST_F(FilterProcessorDialog, ReportSubtitleNamesTheDataFile) {
    auto* named = TDataControl::New<TNamedSource>(QStringLiteral("/data/run.pri"));
    auto* processor = TDataControl::New<TFilterProcessor>();
    processor->SetDataServer(named);
    TfmFilterProcessor form;
    form.Setup(*processor);
    const QString shown = ReportWindowText([&] { form.ReportClicked(); });
    EXPECT_TRUE(shown.contains(QStringLiteral("File: /data/run.pri"))) << shown.toStdString();
    TDataControl::Free(named);
}

// The tool bar of the filter editor shows its pictures (the green plus of
// Add, the edit pencil, the red cross of Delete) and Export shows the
// library's books.
TEST_F(FilterProcessorDialog, ToolBarAndExportShowTheirPictures) {
    TfmFilterProcessor form;
    form.Setup(*Processor);
    form.show();
    TGrpFilter* editor = form.GrpFilter();
    for (QAction* action :
         {editor->ActAddAnd(), editor->ActAddOr(), editor->ActEdt(), editor->ActDel()})
        EXPECT_FALSE(action->icon().isNull()) << qPrintable(action->text());
    EXPECT_FALSE(form.BtnExport()->icon().isNull());
    const QImage bar = editor->ToolBar()->grab().toImage();
    const QImage button = form.BtnExport()->grab().toImage();
    const auto count = [](const QImage& Image, QRgb Color) {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += (Image.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF);
        return n;
    };
    // Add is enabled on the bar; Edit and Delete wait for a selected
    // condition, so their pictures are read as they are drawn when enabled.
    const auto normal = [](QAction* Action) {
        return Action->icon().pixmap(16, 16, QIcon::Normal).toImage();
    };
    EXPECT_GE(count(bar, qRgb(0x00, 0x80, 0x00)), 30);                      // the plus
    EXPECT_GE(count(normal(editor->ActDel()), qRgb(0xC0, 0x00, 0x00)), 30); // the cross
    EXPECT_GE(count(normal(editor->ActEdt()), qRgb(0xFF, 0xD0, 0x40)), 5);  // the pencil
    EXPECT_GE(count(button, qRgb(0x00, 0x33, 0x66)), 10);                   // a book's binding
    test::SaveWidgetImage(form, QStringLiteral("filter_processor_pictures"));
}

TEST_F(FilterProcessorDialog, EmptyFilterShowsOnePassAndCancelKeepsItEmpty) {
    WhenShown<TfmFilterProcessor>([](TfmFilterProcessor& Form) {
        EXPECT_EQ(Form.windowTitle(), QStringLiteral("Filter Processor: Fl1"));
        EXPECT_EQ(Form.WorkingCopy()->Count(), 1);
        QTreeWidgetItem* root = Form.GrpFilter()->TreeView()->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 1);
        EXPECT_EQ(root->child(0)->text(0), QStringLiteral("if <no condition>"));
        EXPECT_EQ(Form.PageControl()->count(), 2);
        EXPECT_EQ(Form.PageControl()->tabText(1), QStringLiteral("Comment"));
        test::SaveWidgetImage(Form, QStringLiteral("filter_processor"));
        Form.ChkByPass()->setChecked(true);
        Form.BtnCancel()->click();
    });
    EXPECT_FALSE(TfmFilterProcessor::Execute(*Processor));
    EXPECT_EQ(Processor->Filter().Count(), 0);
    EXPECT_FALSE(Processor->ByPass());
}

TEST_F(FilterProcessorDialog, OKAppliesThePackedCopyBypassAndComment) {
    A40AndC3();
    RegisterFilterProcessorDialog();
    TNotifyModifiedFlags flags;
    Processor->SetOnNotifyModified([&](TDataControl*, TNotifyModifiedFlags F) { flags = F; });
    WhenShown<TfmFilterProcessor>([](TfmFilterProcessor& Form) {
        EXPECT_TRUE(Form.GrpFilter()->isEnabled());
        Form.ChkByPass()->setChecked(true);
        EXPECT_FALSE(Form.GrpFilter()->isEnabled());
        Form.WorkingCopy()->AddFilterPass(); // an empty pass goes with the packing
        Form.TabComment()->PnCapComment()->SetCommentCaption(QStringLiteral("Loud"));
        Form.BtnOK()->click();
    });
    EXPECT_TRUE(Processor->EditProperties(nullptr, 0));
    EXPECT_EQ(flags, (TNotifyModifiedFlags{nmModified, nmResetRequired}));
    EXPECT_TRUE(Processor->ByPass());
    EXPECT_EQ(Processor->Filter().Count(), 2);
    EXPECT_EQ(Processor->Caption(), QStringLiteral("Loud"));
}

TEST_F(FilterProcessorDialog, ExportWritesTheEditedSettingsAndCloses) {
    const QString root = test::FreshDir() + QStringLiteral("/Library");
    SetLibraryRoot(root);
    ASSERT_TRUE(CreateLibraryRoot());
    A40AndC3();
    WhenShown<TfmFilterProcessor>([](TfmFilterProcessor& Form) {
        Form.ChkByPass()->setChecked(true);
        Form.WorkingCopy()->DeleteFilterPassByIndex(2);
        WhenShown<TfmLibrarySave>([](TfmLibrarySave& Save) {
            EXPECT_EQ(Save.EntryName(), QStringLiteral("Filter Processor"));
            Save.EdName()->setText(QStringLiteral("Loud and channel 3"));
            Save.BtnSave()->click();
        });
        Form.BtnExport()->click();
    });
    EXPECT_TRUE(TfmFilterProcessor::Execute(*Processor));
    // The dialog closed with the edits applied.
    EXPECT_TRUE(Processor->ByPass());
    ASSERT_EQ(Processor->Filter().Count(), 1);

    QStringList entries;
    QDirIterator it(root, {QStringLiteral("*.kfl")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    ASSERT_EQ(entries.size(), 1);
    TLibraryFile entry(rKFL, entries[0]);
    ASSERT_TRUE(entry.ReadHeader(true));
    EXPECT_EQ(entry.Name(), QStringLiteral("Loud and channel 3"));
    // The entry holds what the dialog showed, and loads back equal.
    auto loaded = MakeControl<TFilterProcessor>();
    EXPECT_EQ(LoadFilterLibraryEntry(entries[0], *loaded), QString());
    EXPECT_TRUE(loaded->Filter().Equalto(&Processor->Filter()));
    EXPECT_TRUE(loaded->ByPass());
    EXPECT_EQ(loaded->Caption(), Processor->Caption());
    EXPECT_EQ(Boxes.Count(), 0);
}

TEST_F(FilterProcessorDialog, HelpButtonAndF1OpenTheFilterPage) {
    TRecordingHelpService help;
    TScopedHelpService scope(help);
    TfmFilterProcessor form;
    form.Setup(*Processor);
    form.show();
    QTest::mouseClick(form.BtnHelp(), Qt::LeftButton);
    QTest::keyClick(form.ChkByPass(), Qt::Key_F1);
    ASSERT_EQ(help.Calls().size(), 2);
    for (const TRecordingHelpService::TCall& call : help.Calls()) {
        EXPECT_EQ(call.Topic, QStringLiteral("Pondra/Glimmon/Processors/Filter/Filter_Overview"));
        EXPECT_FALSE(call.File.isEmpty()); // the page exists
    }
}

} // namespace
} // namespace korvex
