#include "report/output/window/fm_report_output.h"

#include "report/output/window/fm_ask_page_size.h"
#include "report/preview/window/fm_print_preview.h"

#include "diagram/controls/target_info.h"
#include "lib/texts/common_texts.h"
#include "lib/ui/parts/widgets/bit_btn_resource.h"
#include "platform/canvas/painter_canvas.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/printer/fake_printer_backend.h"
#include "platform/printer/qt_printer_backend.h"
#include "platform/registry/store/registry.h"
#include "platform/rtl/ansi.h"
#include "report/engine/core/rpt_report.h"
#include "tests/platform/canvas/pdf_page.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

namespace korvex {
namespace {

using test::TModalScript;

using test::ButtonOf;

// Chooses option Index in the selection dialog and presses OK.
std::function<void(QWidget*)> Choose(int Index) {
    return test::ChooseOption(Index, sOKBtn);
}

// A title, a bold line of cells and "ä" with a full-width exclamation mark.
void FillReport(TRptReport* R) {
    TRptLabel* title = R->AddLabel();
    title->FCaption = "Filter settings";
    title->FFont = R->FFntBold;
    TRptTable* table = R->AddTable();
    for (const char* c : {"Channel", "Threshold", "Unit"})
        table->FColumns.Add()->FCaption = c;
    TRptLabelList* line = table->AddLine();
    line->Item(1)->FCaption = "1";
    line->Item(2)->FCaption = "40";
    line->Item(3)->FCaption = "dB";
    R->AddLabel()->FCaption = QString::fromUtf8("Gr\xC3\xA4ttis \xEF\xBC\x81");
}

QString Squeezed(const QString& Text) {
    return Text.simplified();
}

// The text lines that unrtf reads from an RTF file, without its own lines
// (its comments and the rule that opens the body); False when it failed.
bool UnrtfLines(const QString& Unrtf, const QString& File, QStringList& Lines) {
    QProcess process;
    process.start(Unrtf, {"--text", File});
    if (!process.waitForFinished(30000))
        return false;
    Lines = rtl::AnsiToString(process.readAllStandardOutput()).split('\n');
    Lines.removeIf(
        [](const QString& L) { return L.startsWith("###") || L.trimmed().startsWith("-----"); });
    return true;
}

class ReportOutput : public ::testing::Test {
protected:
    ReportOutput() : FScoped(FResponder) {
        QFile::remove(TRegistry::StorePath());
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        SetPrinterBackend(&FPrinter);
    }
    ~ReportOutput() override { SetPrinterBackend(nullptr); }

    TFakePrinterBackend FPrinter;
    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScoped;
};

// How a caller's test closes the window: the script answers the selection
// dialog, the page-width dialog and then the report window itself.
TEST_F(ReportOutput, ExportShowsTheReportAndCloseGivesTrue) {
    TRptReport report; // without a parent, as a dialog's caller makes it
    QString shown;
    TModalScript script({Choose(1),
                         [](QWidget* ask) {
                             auto* a = dynamic_cast<TFmAskPageSize*>(ask);
                             ASSERT_NE(a, nullptr);
                             EXPECT_EQ(a->EdWidth()->text(), "160");
                             a->BtnOk()->click();
                         },
                         [&](QWidget* window) {
                             auto* w = dynamic_cast<TfmReportOutput*>(window);
                             ASSERT_NE(w, nullptr);
                             EXPECT_EQ(w->windowTitle(), "Filter Report");
                             EXPECT_TRUE(w->BtnSave()->isEnabled());
                             shown = w->RichEdit()->toPlainText();
                             test::SaveWidgetImage(*w, "report_output");
                             w->BtnClose()->click();
                         }});
    EXPECT_TRUE(TfmReportOutput::cExecute("Filter Report", &report, FillReport));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(shown.contains("Filter settings")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Channel\tThreshold\tUnit")) << shown.toStdString();
    EXPECT_EQ(report.parentWidget(), nullptr);
}

TEST_F(ReportOutput, NoCallbackOrCancelGivesFalse) {
    TRptReport report;
    EXPECT_FALSE(TfmReportOutput::cExecute("R", &report, nullptr));
    TModalScript cancel({[](QWidget* select) { ButtonOf(select, sCancelBtn)->click(); }});
    EXPECT_FALSE(TfmReportOutput::cExecute("R", &report, FillReport));
    EXPECT_TRUE(cancel.Done());
    TModalScript cancelWidth({Choose(1), [](QWidget* ask) { ButtonOf(ask, sCancelBtn)->click(); }});
    EXPECT_FALSE(TfmReportOutput::cExecute("R", &report, FillReport));
    EXPECT_TRUE(cancelWidth.Done());
}

TEST_F(ReportOutput, PrintChoicePrintsThroughThePrintSettingsWithoutTheWindow) {
    TRptReport report;
    TModalScript script({Choose(0), [](QWidget* preview) {
                             auto* p = dynamic_cast<TfmPrintPreview*>(preview);
                             ASSERT_NE(p, nullptr);
                             EXPECT_EQ(p->StatusText(0), "Page 1 of 1");
                             p->BtnPrint()->click();
                         }});
    EXPECT_TRUE(TfmReportOutput::cExecute("R", &report, FillReport));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(FPrinter.FDocuments, 1);
    const QStringList texts = FPrinter.PageTexts(1);
    EXPECT_TRUE(texts.contains("Filter settings")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("Threshold"));
}

// The selection dialog, the report window and the print settings open in the
// middle of the screen's work area, never at its corner.
TEST_F(ReportOutput, WindowsOpenCentredOnTheScreen) {
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    QList<QPair<QString, QRect>> shown;
    const auto record = [&shown](const char* Name, QWidget* W) {
        shown.append({Name, W->frameGeometry()});
    };
    const auto ask = [](QWidget* W) { dynamic_cast<TFmAskPageSize*>(W)->BtnOk()->click(); };
    TRptReport report;
    TModalScript exported({[&](QWidget* W) {
                               record("selection dialog", W);
                               Choose(1)(W);
                           },
                           ask,
                           [&](QWidget* W) {
                               auto* window = dynamic_cast<TfmReportOutput*>(W);
                               ASSERT_NE(window, nullptr);
                               record("report window", W);
                               window->BtnClose()->click();
                           }});
    EXPECT_TRUE(TfmReportOutput::cExecute("R", &report, FillReport));
    EXPECT_TRUE(exported.Done());
    // A fresh user has no stored position of the print settings.
    TModalScript printed({Choose(0), [&](QWidget* W) {
                              auto* preview = dynamic_cast<TfmPrintPreview*>(W);
                              ASSERT_NE(preview, nullptr);
                              record("print settings", W);
                              preview->BtnOK()->click();
                          }});
    TfmReportOutput::cExecute("R", &report, FillReport);
    EXPECT_TRUE(printed.Done());
    ASSERT_EQ(shown.size(), 3);
    for (const auto& [name, frame] : shown) {
        // The window's middle, give or take the width of its frame.
        EXPECT_LE(std::abs(frame.center().x() - middle.x()), 4) << name.toStdString();
        EXPECT_LE(std::abs(frame.center().y() - middle.y()), 4) << name.toStdString();
        EXPECT_GT(frame.left(), 0) << name.toStdString();
    }
}

TEST_F(ReportOutput, SavedFilesFollowTheExtensionAndUnrtfReadsTheTextTwin) {
    const QString dir = test::FreshDir();
    TfmReportOutput window;
    TRptReport report;
    bool saved = false;
    TModalScript script({[&](QWidget*) {
        saved = window.SaveToFile(dir + "/report.RTF") && window.SaveToFile(dir + "/report.TXT");
        EXPECT_FALSE(window.SaveToFile(dir + "/missing/report.rtf"));
        window.BtnClose()->click();
    }});
    EXPECT_TRUE(window.ExecuteEx("R", dir + "/report.rtf", &report, FillReport));
    ASSERT_TRUE(saved);
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "Error saving file " + dir + "/missing/report.rtf");
    QFile rtf(dir + "/report.RTF");
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtf.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtfBytes.contains("\\u228\\'E4ttis \\u-255\\'3F\\par\r\n"));
    EXPECT_TRUE(rtfBytes.endsWith("}\r\n"));
    QFile txt(dir + "/report.TXT");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = rtl::AnsiToString(txt.readAll());
    EXPECT_TRUE(text.contains("Channel\tThreshold\tUnit\r\n1\t40\tdB\r\n"));

    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    QStringList lines;
    ASSERT_TRUE(UnrtfLines(unrtf, dir + "/report.RTF", lines));
    EXPECT_EQ(Squeezed(lines.join(' ')), Squeezed(text));
    EXPECT_EQ(Squeezed(text),
              QString::fromUtf8("Filter settings Channel Threshold Unit 1 40 dB Gr\xC3\xA4ttis ?"));
}

// The words of cell (Row, Col) of the narrowed table: short words, so that
// the cells wrap between words only.
QString CellWords(int Row, int Col) {
    QStringList words;
    for (int w = 1; w <= 12; ++w)
        words << QString("r%1c%2w%3").arg(Row).arg(Col).arg(w);
    return words.join(' ');
}

// The text lines between two marker labels.
QStringList LinesBetween(const QStringList& Lines, const QString& From, const QString& To) {
    const qsizetype from = Lines.indexOf(From);
    const qsizetype to = Lines.indexOf(To);
    return from >= 0 && to > from ? Lines.mid(from + 1, to - from - 1) : QStringList();
}

TEST_F(ReportOutput, ExportOfANarrowedTableKeepsRowsAndTwoLineLabelsKeepTheirBreak) {
    const QString dir = test::FreshDir();
    TfmReportOutput window;
    TRptReport report;
    const auto fill = [](TRptReport* R) {
        R->AddLabel()->FCaption = "First line\nsecond line";
        R->AddLabel()->FCaption = "TableStart";
        TRptTable* table = R->AddTable();
        table->FAutoBreak = false;
        for (int c = 1; c <= 4; ++c)
            table->FColumns.Add()->FCaption = QString("Column%1").arg(c);
        for (int r = 1; r <= 3; ++r) {
            TRptLabelList* line = table->AddLine();
            for (int c = 1; c <= 4; ++c)
                line->Item(c)->FCaption = CellWords(r, c);
        }
        R->AddLabel()->FCaption = "TableEnd";
    };
    TModalScript script({[&](QWidget*) {
        EXPECT_TRUE(window.SaveToFile(dir + "/report.txt"));
        EXPECT_TRUE(window.SaveToFile(dir + "/report.rtf"));
        window.BtnClose()->click();
    }});
    ASSERT_TRUE(window.ExecuteEx("R", dir + "/report.rtf", &report, fill));
    QFile txt(dir + "/report.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QByteArray bytes = txt.readAll();
    EXPECT_TRUE(bytes.startsWith("First line\r\nsecond line\r\n")) << bytes.toStdString();
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a bare line feed";

    // Every line of the table holds one piece per column; each column read
    // down the lines gives its header and its cells, row by row.
    const QStringList lines = rtl::AnsiToString(bytes).split("\r\n");
    const QStringList table = LinesBetween(lines, "TableStart", "TableEnd");
    ASSERT_GT(table.size(), 4) << "the cells did not wrap";
    QStringList columns[4];
    for (const QString& line : table) {
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        for (int c = 0; c < 4; ++c)
            columns[c] << fields[c];
    }
    for (int c = 1; c <= 4; ++c) {
        QStringList expected{QString("Column%1").arg(c)};
        for (int r = 1; r <= 3; ++r)
            expected << CellWords(r, c);
        EXPECT_EQ(Squeezed(columns[c - 1].join(' ')), expected.join(' ')) << c;
    }

    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    QStringList read;
    ASSERT_TRUE(UnrtfLines(unrtf, dir + "/report.rtf", read));
    EXPECT_TRUE(read.contains("second line")) << read.join('|').toStdString();
    // The reader gets the words in the twin's order (its text form puts
    // every tab stop on a line of its own).
    EXPECT_EQ(Squeezed(read.join(' ')), Squeezed(rtl::AnsiToString(bytes)));
}

TEST_F(ReportOutput, SaveButtonWritesTheTextForAnotherExtension) {
    const QString dir = test::FreshDir();
    TfmReportOutput window;
    TRptReport report;
    TModalScript script({[&](QWidget*) { window.BtnSave()->click(); },
                         [&](QWidget* save) {
                             ASSERT_EQ(save, window.SaveDialog());
                             auto* name = save->findChild<QLineEdit*>("fileNameEdit");
                             ASSERT_NE(name, nullptr);
                             name->setText("report.txt");
                             QMetaObject::invokeMethod(save, "accept");
                             QTimer::singleShot(0, &window, [&] { window.BtnClose()->click(); });
                         }});
    EXPECT_TRUE(window.ExecuteEx("R", dir + "/report.rtf", &report, FillReport));
    EXPECT_TRUE(script.Done());
    QFile txt(dir + "/report.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << QDir(dir).entryList().join(",").toStdString();
    EXPECT_TRUE(txt.readAll().startsWith("Filter settings\r\n"));
}

TEST_F(ReportOutput, CopyPutsRtfAndTextOnTheClipboard) {
    TfmReportOutput window;
    TRptReport report;
    TModalScript script({[&](QWidget*) {
        window.BtnCopy()->click();
        window.BtnClose()->click();
    }});
    EXPECT_TRUE(window.ExecuteEx("R", "report.rtf", &report, FillReport));
    ASSERT_EQ(FResponder.Count(), 1);
    EXPECT_EQ(FResponder.Last().Text, "The report has been copied to clipboard.");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data("text/rtf").startsWith("{\\rtf1"));
    EXPECT_TRUE(data->text().contains("Channel\tThreshold\tUnit"));
}

TEST_F(ReportOutput, NarrowPageWidthBecomesFiftyMillimetres) {
    TFmAskPageSize ask;
    TModalScript script({[&](QWidget*) {
        ask.EdWidth()->setText("30");
        ask.BtnOk()->click();
    }});
    EXPECT_TRUE(ask.Execute(160, 277));
    EXPECT_EQ(ask.ReportWidth(), 50);
    EXPECT_EQ(ask.ReportHeight(), 277);
    EXPECT_EQ(ask.EdWidth()->text(), "50");
    ask.CobUnits()->setCurrentIndex(1);
    Q_EMIT ask.CobUnits()->activated(1);
    EXPECT_EQ(ask.EdWidth()->text(), "1968.5");
}

// Labels "Line 1" ... "Line N" that fill exactly Pages pages of the target.
int LabelsForPages(TTargetInfo& Target, int Pages) {
    for (int n = 1; n < 2000; ++n) {
        QWidget host;
        TRptReport report(&host);
        for (int i = 1; i <= n; ++i)
            report.AddLabel()->FCaption = QString("Line %1").arg(i);
        report.OutputText(Target);
        if (report.FNumPages == Pages)
            return n;
    }
    return 0;
}

TEST_F(ReportOutput, HiddenPrintOfAFourPageReportToThePdfPrinter) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString dir = test::FreshDir();
    TQtPrinterBackend pdf;
    ASSERT_TRUE(pdf.IsPdfPrinter()) << "a CUPS printer is installed";
    pdf.SetOutputFileName(dir + "/report.pdf");
    pdf.QtPrinter().setPageSize(QPageSize(QPageSize::A6));
    SetPrinterBackend(&pdf);
    // The printed area of a fresh user: fitted with 20 mm around.
    const TPrinterCaps caps = pdf.Capabilities();
    TPageSettings settings;
    settings.SetPaper({caps.PaperPix, caps.XPixelsPerInch, caps.YPixelsPerInch, caps.Printable});
    settings.Update();
    TPainterCanvas measure;
    TTargetInfo target(tdPrinter, &measure, caps.XPixelsPerInch);
    target.SetOutRect(settings.PrintRect(true));
    target.SetMaxPrintPage(99999);
    const int labels = LabelsForPages(target, 4);
    ASSERT_GT(labels, 0);

    TfmReportOutput window;
    TRptReport report;
    const auto fill = [labels](TRptReport* R) {
        for (int i = 1; i <= labels; ++i)
            R->AddLabel()->FCaption = QString("Line %1").arg(i);
    };
    bool printed = false;
    TModalScript script({[&](QWidget*) {
        printed = window.PrintReport(apmPrintHide);
        window.BtnClose()->click();
    }});
    EXPECT_TRUE(window.ExecuteEx("R", "report.rtf", &report, fill));
    ASSERT_TRUE(printed);
    QProcess process;
    process.start(pdftotext, {"-layout", dir + "/report.pdf", "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(text.count('\f'), 4) << text.toStdString();
    EXPECT_TRUE(text.contains("4 of 4"));
    EXPECT_TRUE(text.contains(QRegularExpression(QString("\\bLine %1\\b").arg(labels))));
    EXPECT_TRUE(text.contains(QRegularExpression("\\bLine 1\\b")));
}

// A fresh account: the PDF printer's documents folder is missing, blocked by
// a file of that name, or without write access. A hidden print and one from
// the shown print settings (without the print dialog) either write the PDF
// and say where, or say why not; never "Printing done" for a lost print.
TEST_F(ReportOutput, PdfPrinterMakesItsFolderAndAFolderItCannotWriteIsReported) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto clear = [&] {
        QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(docs).removeRecursively();
        QFile::remove(docs);
    };
    const bool root = geteuid() == 0; // a read-only folder does not stop root
    const struct {
        const char* name;
        std::function<void()> setup;
        bool done;
        QString text; // the start of the message
    } rows[] = {
        {"no documents folder", [] {}, true, "Printing done. The document was written to \""},
        {"a file where the folder must be",
         [&] {
             QFile file(docs);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false, "Printing failed: Cannot create the folder \"" + docs + "\": "},
        {"a read-only folder",
         [&] {
             QDir().mkpath(docs);
             QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner);
         },
         false, "Printing failed: Cannot write the file \""},
    };
    for (const TAutoPrintMode mode : {apmPrintHide, apmPrint}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (mode == apmPrint ? ", shown" : ", hidden"));
            if (root && !row.done && QString(row.name).contains("read-only"))
                continue;
            clear();
            row.setup();
            TQtPrinterBackend pdf;
            ASSERT_TRUE(pdf.IsPdfPrinter()) << "a CUPS printer is installed";
            pdf.QtPrinter().setPageSize(QPageSize(QPageSize::A6));
            const QString file = pdf.OutputFileName();
            ASSERT_EQ(QFileInfo(file).absolutePath(), docs);
            SetPrinterBackend(&pdf);
            TfmReportOutput window;
            TRptReport report;
            bool printed = !row.done;
            TModalScript script({[&](QWidget*) {
                printed = window.PrintReport(mode);
                window.BtnClose()->click();
            }});
            EXPECT_TRUE(window.ExecuteEx("R", "report.rtf", &report, FillReport));
            SetPrinterBackend(&FPrinter);
            EXPECT_EQ(printed, row.done);
            ASSERT_GT(FResponder.Count(), 0);
            const QString text = FResponder.Last().Text;
            EXPECT_TRUE(text.startsWith(row.text)) << text.toStdString();
            EXPECT_FALSE(text.contains("Printing done") && !row.done);
            EXPECT_EQ(QFileInfo(file).size() > 0, row.done);
            if (row.done) {
                EXPECT_EQ(text, row.text + file + "\".");
            }
        }
    }
    clear();
}

// The bands of text lines of a page picture: rows with dark pixels (the
// grey frame of a preview and the frame of its paper left out), each with the
// columns its pixels take.
QList<QRect> TextLineBoxes(const QImage& Page) {
    QList<QRect> boxes;
    QRect band;
    for (int y = 2; y < Page.height() - 2; ++y) {
        QRect row;
        for (int x = 2; x < Page.width() - 2; ++x)
            if (qGray(Page.pixel(x, y)) < 80)
                row |= QRect(x, y, 1, 1);
        if (row.isNull() && !band.isNull()) {
            boxes << band;
            band = QRect();
        }
        band |= row;
    }
    if (!band.isNull())
        boxes << band;
    return boxes;
}

// The paper of a preview picture: its black frame starts at the top left.
QSize PreviewPaperSize(const QImage& Picture) {
    int w = 0;
    while (w < Picture.width() && qGray(Picture.pixel(w, 0)) < 40)
        ++w;
    int h = 0;
    while (h < Picture.height() && qGray(Picture.pixel(0, h)) < 40)
        ++h;
    return QSize(w, h);
}

TEST_F(ReportOutput, PreviewShowsThePageAsThePdfPrinterPrintsIt) {
    if (test::Pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString dir = test::FreshDir();
    TQtPrinterBackend pdf;
    ASSERT_TRUE(pdf.IsPdfPrinter()) << "a CUPS printer is installed";
    pdf.SetOutputFileName(dir + "/report.pdf");
    SetPrinterBackend(&pdf);
    QImage preview;
    TRptReport report;
    const auto fill = [](TRptReport* R) {
        R->FHeader->Item(1)->FCaption = "Preview check";
        TRptLabel* title = R->AddLabel();
        title->FCaption = "Filter settings";
        title->FFont = R->FFntSubTitle1;
        R->AddLabel()->FCaption = "Threshold 40 dB on every channel";
        R->AddLabel()->FCaption = "Rise time window 200 microseconds";
        R->AddLabel()->FCaption = "Right";
        static_cast<TRptLabel*>(R->FBndClient->Item(4))->FAlignment = taRightJustify;
    };
    TModalScript script({Choose(0), [&](QWidget* W) {
                             auto* p = dynamic_cast<TfmPrintPreview*>(W);
                             ASSERT_NE(p, nullptr);
                             p->resize(1200, 1000);
                             p->ZoomIn();
                             p->ZoomIn();
                             p->PaintPreview();
                             preview = p->PreviewImage()->pixmap().toImage().convertToFormat(
                                 QImage::Format_RGB32);
                             EXPECT_TRUE(p->PrintPages(false));
                             p->BtnOK()->click();
                         }});
    EXPECT_TRUE(TfmReportOutput::cExecute("R", &report, fill));
    SetPrinterBackend(nullptr);
    ASSERT_TRUE(script.Done());
    ASSERT_FALSE(preview.isNull());
    const QSize paper = PreviewPaperSize(preview);
    ASSERT_GT(paper.width(), 500);
    QString error;
    const QImage printed = test::RasterisePdf(dir + "/report.pdf", paper, error);
    ASSERT_FALSE(printed.isNull()) << error.toStdString();
    test::SaveTestImage(preview.copy(QRect(QPoint(0, 0), paper)), "report_preview_page");
    test::SaveTestImage(printed, "report_pdf_page");
    const QList<QRect> shown = TextLineBoxes(preview.copy(QRect(QPoint(0, 0), paper)));
    const QList<QRect> paperLines = TextLineBoxes(printed);
    // The header, four labels and the footer, where the PDF has them.
    ASSERT_EQ(paperLines.size(), 6);
    ASSERT_EQ(shown.size(), paperLines.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i].top(), paperLines[i].top(), 3);
        EXPECT_NEAR(shown[i].bottom(), paperLines[i].bottom(), 3);
        EXPECT_NEAR(shown[i].left(), paperLines[i].left(), 3);
        EXPECT_NEAR(shown[i].right(), paperLines[i].right(), 4);
    }
}

} // namespace
} // namespace korvex
