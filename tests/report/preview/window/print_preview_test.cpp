#include "report/preview/window/fm_print_preview.h"
#include "report/preview/window/preview_dialog.h"
#include "report/preview/window/print_preview_texts.h"

#include "diagram/controls/target_info.h"
#include "lib/settings/user_registry.h"
#include "lib/ui/core/tick_clock.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/printer/fake_printer_backend.h"
#include "platform/shell/desktop/help_service.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace korvex {
namespace {

using test::TModalScript;

class TStepClock : public ITickClock {
public:
    uint32_t TickCount() const override { return Now; }
    uint32_t Now = 1000;
};

class PrintPreview : public ::testing::Test {
protected:
    PrintPreview() : FScoped(FResponder) {
        QFile::remove(TRegistry::StorePath());
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        SetPrinterBackend(&FPrinter);
    }
    ~PrintPreview() override { SetPrinterBackend(nullptr); }

    // Draws "Page N" on every page of the target's range, each on a printer page.
    TOnPrintEvent PagePrinter() {
        return [this](TPreviewDialog*, TTargetInfo& T) {
            ASSERT_TRUE(FPrinter.BeginDoc());
            for (int p = T.MinPrintPage(); p <= T.MaxPrintPage(); ++p) {
                if (p > T.MinPrintPage())
                    FPrinter.NewPage();
                T.Canvas()->TextOut(T.OutRect().left(), T.OutRect().top(),
                                    QString("Page %1").arg(p));
            }
            FPrinter.EndDoc();
        };
    }
    // A preview of a document of Pages pages.
    static TOnPrintEvent Preview(int Pages) {
        return [Pages](TPreviewDialog* Sender, TTargetInfo& T) {
            if (Sender)
                Sender->PrintPages()->MaxPage = Pages;
            T.Canvas()->TextOut(T.OutRect().left(), T.OutRect().top(), "preview");
        };
    }

    TFakePrinterBackend FPrinter;
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScoped;
};

TEST_F(PrintPreview, HiddenPrintSendsEveryPageAndStoresTheSettings) {
    TPreviewDialog dialog;
    ASSERT_TRUE(dialog.Execute(PagePrinter(), Preview(3), nullptr, apmPrintHide, QString()));
    ASSERT_EQ(FPrinter.PageCount(), 3);
    EXPECT_EQ(FPrinter.PageTexts(3), QStringList{"Page 3"});
    EXPECT_EQ(FPrinter.FDialogs, 0);
    EXPECT_EQ(FResponder.Count(), 0);
    // The fitted area of a fresh user, stored with the printer's orientation.
    auto reg = TUserRegistry::CreateGeneral(QString(), false);
    ASSERT_TRUE(reg->OpenApplicationSubKey(TUserRegistry::TGeneralSubKey::kPrint, false));
    // 4961 pixels of A4 at 600 dpi are 210.016 mm.
    EXPECT_NEAR(reg->ReadFloat("PrnWidthMM"), 170.016, 0.001);
    EXPECT_EQ(reg->ReadInteger("PrnOrientation"), 0);
}

TEST_F(PrintPreview, NoPrinterOrNoDeviceContextGivesFalse) {
    TPreviewDialog dialog;
    FPrinter.FInstalled = false;
    EXPECT_FALSE(dialog.Execute(PagePrinter(), Preview(1), nullptr, apmPrintHide, QString()));
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_TRUE(FResponder.Last().Text.startsWith("Print function not available."));
    FPrinter.FInstalled = true;
    FPrinter.FHasDeviceContext = false;
    EXPECT_FALSE(dialog.Execute(PagePrinter(), Preview(1), nullptr, apmPrintHide, QString()));
    EXPECT_EQ(FPrinter.FDocuments, 0);
}

TEST_F(PrintPreview, PrintButtonPrintsTheChosenPagesAndCloses) {
    FPrinter.FDialogRange = TPrintDialogOptions::prPageNums;
    FPrinter.FDialogFrom = 2;
    FPrinter.FDialogTo = 3;
    TPreviewDialog dialog;
    TModalScript script({[](QWidget* W) {
        auto* form = dynamic_cast<TfmPrintPreview*>(W);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->StatusText(0), "Page 1 of 4");
        form->BtnPrint()->click();
    }});
    EXPECT_TRUE(dialog.Execute(PagePrinter(), Preview(4), nullptr, apmManual, QString()));
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(FPrinter.FDialogs, 1);
    EXPECT_TRUE(FPrinter.FLastDialog.PageNumbers);
    EXPECT_EQ(FPrinter.FLastDialog.MaxPage, 4);
    ASSERT_EQ(FPrinter.PageCount(), 2);
    EXPECT_EQ(FPrinter.PageTexts(1), QStringList{"Page 2"});
}

TEST_F(PrintPreview, BusyOrChangedPrinterStopsThePrintAndTheWindowStaysUsable) {
    TfmPrintPreview form;
    form.SetCallbacks(PagePrinter(), Preview(1), nullptr);
    FPrinter.FBusy = true;
    EXPECT_FALSE(form.PrintPages(true));
    EXPECT_EQ(FResponder.Last().Text, sPrinterBusy);
    EXPECT_FALSE(form.IsPrinting());
    EXPECT_TRUE(form.BtnPrint()->isEnabled());
    FPrinter.FBusy = false;
    FPrinter.FDialogChangesPrinter = true;
    EXPECT_FALSE(form.PrintPages(true));
    EXPECT_EQ(FResponder.Last().Text, sPrinterChanged);
    EXPECT_EQ(FPrinter.FDocuments, 0);
    FPrinter.FDialogChangesPrinter = false;
    EXPECT_TRUE(form.PrintPages(true));
    EXPECT_EQ(form.StatusText(1), sPrintingDone);
    EXPECT_EQ(FPrinter.FDocuments, 1);
}

// A print that did not start or did not finish says so with its reason, from
// the Print button and in a hidden print alike; never "Printing done".
TEST_F(PrintPreview, FailedPrintSaysWhyAndAFilePrintSaysWhere) {
    // Prints like the report window: a refused document ends the callback.
    const auto printer = [this](bool Print) -> TOnPrintEvent {
        return [this, Print](TPreviewDialog*, TTargetInfo& T) {
            if (!Print || !FPrinter.BeginDoc())
                return;
            T.Canvas()->TextOut(T.OutRect().left(), T.OutRect().top(), "Page 1");
            FPrinter.EndDoc();
        };
    };
    const struct {
        const char* name;
        QString refuse;
        bool endFails;
        bool print;
        QString file;
        bool done;
        QString text;
    } rows[] = {
        {"refused", "Cannot write the file \"/x.pdf\": Permission denied", false, true, "", false,
         "Printing failed: Cannot write the file \"/x.pdf\": Permission denied"},
        {"not completed", "", true, true, "", false,
         "Printing failed: The printer \"Fake Printer\" did not complete the document."},
        {"nothing sent", "", false, false, "", false,
         "Printing failed: No document was sent to the printer."},
        {"to a file", "", false, true, "/home/u/Documents/R.pdf", true,
         "Printing done. The document was written to \"/home/u/Documents/R.pdf\"."},
        {"on paper", "", false, true, "", true, sPrintingDone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FPrinter.FRefuseReason = row.refuse;
        FPrinter.FEndFails = row.endFails;
        FPrinter.FOutputFile = row.file;
        const int before = FResponder.Count();
        // The Print button's path: the window shows the outcome in its status.
        TfmPrintPreview form;
        form.SetCallbacks(printer(row.print), Preview(1), nullptr);
        EXPECT_EQ(form.PrintPages(true), row.done);
        EXPECT_EQ(form.StatusText(1), row.text);
        EXPECT_FALSE(form.IsPrinting());
        EXPECT_TRUE(form.BtnPrint()->isEnabled());
        const bool boxed = !row.done || !row.file.isEmpty();
        ASSERT_EQ(FResponder.Count(), before + (boxed ? 1 : 0));
        if (boxed) {
            EXPECT_EQ(FResponder.Last().Text, row.text);
            EXPECT_EQ(FResponder.Last().Type, row.done ? dialogs::TMsgDlgType::mtInformation
                                                       : dialogs::TMsgDlgType::mtError);
        }
        // A hidden print has no window to show it: the box tells.
        TPreviewDialog dialog;
        EXPECT_EQ(dialog.Execute(printer(row.print), Preview(1), nullptr, apmPrintHide, QString()),
                  row.done);
        EXPECT_EQ(FResponder.Count(), before + (boxed ? 2 : 0));
        if (boxed) {
            EXPECT_EQ(FResponder.Last().Text, row.text);
        }
    }
}

TEST_F(PrintPreview, TooSmallAreaShowsBothMinimumMessages) {
    TfmPrintPreview form;
    form.SetCallbacks(PagePrinter(), Preview(1), nullptr);
    form.ChkFitOnPage()->click();
    form.ChkCenter()->click();
    form.EdWidth()->setText("0.5");
    form.EdHeight()->setText("0");
    EXPECT_FALSE(form.PrintPages(false));
    ASSERT_EQ(FResponder.Count(), 2);
    EXPECT_EQ(FResponder.Records()[0].Text, "Minimum width: 1 mm !");
    EXPECT_EQ(FResponder.Records()[1].Text, "Minimum height: 1 mm !");
    EXPECT_EQ(FPrinter.FDocuments, 0);
}

TEST_F(PrintPreview, TypedWidthSetsTheHeightOfAFixedPictureAndMilShowsMil) {
    TfmPrintPreview form;
    form.SetFixBitmapSize(400, 300);
    form.ChkFitOnPage()->click();
    form.ChkCenter()->click();
    form.EdWidth()->clear();
    QTest::keyClicks(form.EdWidth(), "95.3");
    EXPECT_EQ(form.EdHeight()->text(), "71");
    EXPECT_EQ(form.EdWidth()->text(), "95.3");
    form.RadMil()->click();
    EXPECT_EQ(form.LbHeight()->text(), "Hei&ght [mil]:");
    EXPECT_EQ(form.EdHeight()->text(), "2795.3");
    EXPECT_FLOAT_EQ(form.PrintInfo().HeightMM, 71);
}

TEST_F(PrintPreview, AltHIsTheHelpButtonsAloneAndTheHeightTakesAltG) {
    TfmPrintPreview form;
    QStringList withH;
    QStringList withG;
    auto take = [&](QWidget* W, const QString& Text) {
        if (W->window() != &form)
            return; // the picture save dialog has keys of its own
        if (Text.contains("&h", Qt::CaseInsensitive))
            withH << Text;
        if (Text.contains("&g", Qt::CaseInsensitive))
            withG << Text;
    };
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
        take(b, b->text());
    for (QLabel* l : form.findChildren<QLabel*>())
        take(l, l->text());
    EXPECT_EQ(withH, QStringList{"&Help"});
    EXPECT_EQ(withG, QStringList{"Hei&ght [mm]:"});
}

TEST_F(PrintPreview, HelpButtonAndF1SayWhenTheTopicHasNoPage) {
    TRecordingHelpService help;
    TScopedHelpService helpScope(help);
    TfmPrintPreview form;
    form.show();
    QTest::mouseClick(form.BtnHelp(), Qt::LeftButton);
    EXPECT_EQ(FResponder.Count(), 0); // the page is there
    {
        const TScopedHelpFolder empty(test::FreshDir());
        QTest::mouseClick(form.BtnHelp(), Qt::LeftButton);
        QTest::keyClick(form.EdWidth(), Qt::Key_F1);
    }
    ASSERT_EQ(help.Calls().size(), 3);
    ASSERT_EQ(FResponder.Count(), 2);
    for (const auto& box : FResponder.Records()) {
        EXPECT_EQ(box.Type, dialogs::TMsgDlgType::mtError);
        EXPECT_EQ(box.Text, "Help topic \"common/print/PrintSettings\" not found.");
    }
}

TEST_F(PrintPreview, EditsRepaintOnlyAfterTheDelay) {
    TStepClock clock;
    TfmPrintPreview form;
    form.SetTickClock(&clock);
    form.SetCallbacks(PagePrinter(), Preview(1), nullptr);
    form.ChkFitOnPage()->click();
    form.TimeOutTimer();
    const int paints = form.PreviewPaints();
    clock.Now += 499;
    form.TimeOutTimer();
    EXPECT_EQ(form.PreviewPaints(), paints);
    clock.Now += 1;
    form.TimeOutTimer();
    EXPECT_EQ(form.PreviewPaints(), paints + 1);
    form.TimeOutTimer();
    EXPECT_EQ(form.PreviewPaints(), paints + 1);
}

TEST_F(PrintPreview, ClicksZoomInUpToTheThirdStepAndPagesStepWithinTheRange) {
    TfmPrintPreview form;
    form.SetCallbacks(PagePrinter(), Preview(3), nullptr);
    form.Pages().MaxPage = 3;
    form.resize(700, 500);
    form.show();
    form.PaintPreview();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form.PreviewImage(), Qt::LeftButton);
    EXPECT_EQ(form.UserScale(), 3);
    QTest::mouseClick(form.PreviewImage(), Qt::RightButton);
    EXPECT_EQ(form.UserScale(), 2);
    form.StepPage(1);
    form.StepPage(1);
    form.StepPage(1); // a beep at the last page
    EXPECT_EQ(form.Pages().CurrentPage, 3);
    EXPECT_EQ(form.StatusText(0), "Page 3 of 3");
    test::SaveWidgetImage(form, "print_preview");
}

TEST_F(PrintPreview, FixedPictureOfNonSquarePixelsGetsItsPrintedAspect) {
    TPreviewDialog dialog;
    TModalScript script({[](QWidget* W) {
        auto* form = dynamic_cast<TfmPrintPreview*>(W);
        ASSERT_NE(form, nullptr);
        EXPECT_FLOAT_EQ(form->Settings().BmpAspectRatio(), 0.375f);
        EXPECT_FALSE(form->BtnBitmap()->isEnabled());
        EXPECT_TRUE(form->CobSize()->isVisibleTo(form));
        form->BtnOK()->click();
    }});
    // 400 x 300 pixels, twice as wide as tall: printed as 800 x 300.
    EXPECT_TRUE(dialog.ExecuteEx(400, 300, apmManual, PagePrinter(), Preview(1), 100, 200));
    EXPECT_TRUE(script.Done());
}

} // namespace
} // namespace korvex
