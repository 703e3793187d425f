// Every window and dialog that Wardex opens shows its texts whole in the
// program's dialog font: its main window and settings, the filter and event
// builder dialogs, the report and print windows, the picture export and the
// About box.

#include "apps/converter/ui/fm_wardex_settings.h"
#include "apps/converter/ui/main_form_wardex.h"
#include "diagram/export/bitmap_clipboard.h"
#include "diagram/export/options_image.h"
#include "lib/ui/parts/info/fm_info2.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/printer/fake_printer_backend.h"
#include "processing/filteredit/dialog/fm_filter_processor.h"
#include "processing/filteredit/editor/fm_filter_condition.h"
#include "processing/ui/fm_event_properties.h"
#include "report/library/ui/fm_library_save.h"
#include "report/output/window/fm_ask_page_size.h"
#include "report/output/window/fm_report_output.h"
#include "report/preview/window/fm_bitmap_setup.h"
#include "report/preview/window/fm_print_preview.h"
#include "report/wait/fm_wait.h"
#include "report/wait/select_option_dialog.h"
#include "tests/support/modal_script.h"
#include "tests/support/textfit/text_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvex {
namespace {

struct TWindowRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

template <typename T> std::function<std::unique_ptr<QWidget>()> Make() {
    return [] { return std::make_unique<T>(); };
}

TEST(TextFit, WardexWindowsAndTheDialogsItOpens) {
    test::TScopedProgramFont font;
    TFakePrinterBackend printer;
    SetPrinterBackend(&printer);
    dialogs::TScriptedResponder boxes;
    dialogs::TScopedMessageService boxScope(boxes);
    const TWindowRow rows[] = {
        {"main window", Make<TMainFormWardex>()},
        {"conversion settings", Make<TfmWardexSettings>()},
        {"filter", Make<TfmFilterProcessor>()},
        {"filter condition", Make<TfmFilterCondition>()},
        {"event builder", Make<TfmEventProperties>()},
        {"report window", Make<TfmReportOutput>()},
        {"report page width", Make<TFmAskPageSize>()},
        {"print settings", Make<TfmPrintPreview>()},
        {"print to bitmap", Make<TfmBitmapSetup>()},
        {"picture options", Make<TfmOptionsImage>()},
        {"bitmap to clipboard", Make<TfmBitmapClipboard>()},
        {"library save", Make<TfmLibrarySave>()},
        {"wait window", Make<TfmWait>()},
        {"About box", Make<TfmInfo2>()},
    };
    for (const TWindowRow& row : rows) {
        std::unique_ptr<QWidget> window = row.make();
        const QStringList cut = test::TextsCutIn(*window);
        EXPECT_TRUE(cut.isEmpty()) << row.name << ":\n" << cut.join('\n').toStdString();
    }
    // The selection dialog is built and shown by one call: checked while it is open.
    QStringList selection;
    test::TModalScript script({[&](QWidget* W) {
        selection = test::TextsCutIn(*W);
        qobject_cast<QDialog*>(W)->reject();
    }});
    int index = 0;
    SelectOptionDialogHelp("Filter", "Please select type of report to be created:",
                           {"Print report.", "Export report via clipboard or file."},
                           "Report/report_ReportQuery", index);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(selection.isEmpty()) << selection.join('\n').toStdString();
    SetPrinterBackend(nullptr);
}

} // namespace
} // namespace korvex
