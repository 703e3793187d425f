// Quorrel's reports and configuration document in a real word processor:
// LibreOffice converts them (headless), and the PDF is read back with the
// poppler tools. Skipped only when LibreOffice is not installed; every call
// of an outside program has a time limit.

#include "apps/verification/report/config_document.h"
#include "apps/verification/report/result_diagram.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/ui/main_form.h"
#include "lib/ui/core/main_thread.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/office_converter.h"
#include "platform/wordproc/word_document.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/test_env.h"
#include "tests/support/tra/tool_run.h"
#include "tests/support/verifyconfig/channel_verification.h"
#include "tests/support/verifyrun/verification_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace korvex {
namespace {

constexpr int ToolTimeoutMs = 60000;   // a poppler tool on one document
constexpr int OfficeTimeoutMs = 90000; // one conversion by LibreOffice

// The standard output of a poppler tool; a failure or a time-out fails the test.
QByteArray RunTool(const QString& AProgram, const QStringList& AArguments) {
    QProcess process;
    process.start(AProgram, AArguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(ToolTimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QString Pdf(const QString& ADocument) {
    const QString folder = QFileInfo(ADocument).absolutePath();
    try {
        return TOfficeConverter::Convert(ADocument, QStringLiteral("pdf"), folder, OfficeTimeoutMs);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return {};
    }
}

QString Spaced(QString AText) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return AText.replace(blanks, QStringLiteral(" ")).trimmed();
}

// The text of each page in its layout (a table row stays one line), its
// blanks and line breaks made single blanks.
QStringList PageTexts(const QString& APdf) {
    QStringList pages =
        QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-layout"), APdf, QStringLiteral("-")}))
            .split(u'\f');
    pages.removeLast(); // after the last page's form feed
    for (QString& page : pages)
        page = Spaced(page);
    return pages;
}

// The lines of each page in their layout, blanks made single blanks; empty
// lines left out.
QList<QStringList> PageLines(const QString& APdf) {
    QStringList pages =
        QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-layout"), APdf, QStringLiteral("-")}))
            .split(u'\f');
    pages.removeLast();
    QList<QStringList> lines;
    for (const QString& page : pages) {
        QStringList pageLines;
        for (const QString& line : page.split(u'\n'))
            if (const QString text = Spaced(line); !text.isEmpty())
                pageLines << text;
        lines << pageLines;
    }
    return lines;
}

// A test's heading and the last line of its pictures' captions (empty: a
// test without pictures).
struct TTestBlock {
    QString Heading;
    QString LastCaption;
};

// No verdict stands apart from what it judges: no page ends with a verdict
// that carries no value of its own ("Test 6: noise and threshold Result:
// passed" at the foot of a page, its values on the next), and each test's
// heading stands on the page of its last caption, so its verdict, value
// lines and pictures are on one page.
void ExpectEveryTestOnOnePage(const QString& APdf, const QList<TTestBlock>& ATests) {
    static const QRegularExpression bareVerdict(
        QStringLiteral("^Tests? \\d[^\\d]*Result: (passed|failed|not tested)$"));
    const QList<QStringList> pages = PageLines(APdf);
    ASSERT_FALSE(pages.isEmpty());
    int headings = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QStringList& lines = pages[p];
        if (!lines.isEmpty()) {
            EXPECT_FALSE(bareVerdict.match(lines.last()).hasMatch())
                << "page " << p + 1 << " ends with \"" << lines.last().toStdString() << '"';
        }
        for (const TTestBlock& test : ATests)
            for (const QString& line : lines) {
                if (!line.startsWith(test.Heading))
                    continue;
                ++headings;
                EXPECT_TRUE(test.LastCaption.isEmpty() || lines.contains(test.LastCaption))
                    << "page " << p + 1 << ": \"" << test.Heading.toStdString() << "\" without \""
                    << test.LastCaption.toStdString() << '"';
            }
    }
    EXPECT_GT(headings, 0);
}

struct TPlacedImage {
    int Page = 0;
    double WidthMm = 0, HeightMm = 0;
};

// The pictures as the PDF places them: pixels over pixels per inch.
std::vector<TPlacedImage> PlacedImages(const QString& APdf) {
    std::vector<TPlacedImage> images;
    const QStringList lines =
        QString::fromUtf8(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), APdf}))
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 14 || f[2] != QLatin1String("image"))
            continue;
        images.push_back({f[0].toInt(), f[3].toDouble() / f[12].toDouble() * 25.4,
                          f[4].toDouble() / f[13].toDouble() * 25.4});
    }
    return images;
}

// The pictures of the PDF as they are embedded, in page order.
std::vector<QImage> EmbeddedImages(const QString& APdf) {
    const QString folder = QFileInfo(APdf).absolutePath() + QStringLiteral("/images");
    QDir().mkpath(folder);
    RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), APdf, folder + "/img"});
    std::vector<QImage> images;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name))
        images.push_back(QImage(folder + u'/' + name).convertToFormat(QImage::Format_RGB32));
    return images;
}

// Equal but for a few pixels, each channel within a small step.
bool LooksAlike(const QImage& A, const QImage& B) {
    if (A.size() != B.size())
        return false;
    const QImage a = A.convertToFormat(QImage::Format_RGB32);
    const QImage b = B.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return differing * 200 <= qint64(a.width()) * a.height();
}

// A box on a page of the PDF, in points from the page's top left corner.
struct TBox {
    int Page = 0; // from 1
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    QString Text;
};

constexpr double PointsPerMm = 72 / 25.4;

// Every word of the PDF with its box, as pdftotext -bbox gives it.
std::vector<TBox> WordBoxes(const QString& APdf) {
    QXmlStreamReader xml(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), APdf, QStringLiteral("-")}));
    std::vector<TBox> words;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            TBox word{page,
                      a.value(QLatin1String("xMin")).toDouble(),
                      a.value(QLatin1String("yMin")).toDouble(),
                      a.value(QLatin1String("xMax")).toDouble(),
                      a.value(QLatin1String("yMax")).toDouble(),
                      {}};
            word.Text = xml.readElementText();
            words.push_back(word);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return words;
}

// The pictures as the PDF places them, in reading order (page, row, column).
// pdfimages -list names no position; pdftohtml of the same poppler tools gives
// each picture's box, in whole points at zoom 1.
std::vector<TBox> PictureBoxes(const QString& APdf) {
    const QString folder = QFileInfo(APdf).absolutePath() + QStringLiteral("/boxes");
    QDir().mkpath(folder);
    const QString base = folder + u'/' + QFileInfo(APdf).completeBaseName();
    RunTool(QStringLiteral("pdftohtml"),
            {QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-zoom"),
             QStringLiteral("1"), APdf, base});
    QFile file(base + QStringLiteral(".xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    std::vector<TBox> pictures;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        auto value = [&](const char* AName) { return a.value(QLatin1String(AName)).toDouble(); };
        if (xml.name() == QLatin1String("page"))
            page = int(value("number"));
        else if (xml.name() == QLatin1String("image"))
            pictures.push_back({page,
                                value("left"),
                                value("top"),
                                value("left") + value("width"),
                                value("top") + value("height"),
                                {}});
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    std::sort(pictures.begin(), pictures.end(), [](const TBox& A, const TBox& B) {
        return std::tuple(A.Page, std::lround(A.Top), A.Left) <
               std::tuple(B.Page, std::lround(B.Top), B.Left);
    });
    return pictures;
}

// Each picture of the PDF has its caption (ACaptions, repeated per section)
// just above it: the words of the nearest line above the picture, at most
// 5 mm above its top, that start within its width, read left to right. A
// caption that runs into the next column, or that stands on another page,
// fails.
void ExpectCaptionsOverPictures(const QString& APdf, const QStringList& ACaptions) {
    const std::vector<TBox> words = WordBoxes(APdf);
    const std::vector<TBox> pictures = PictureBoxes(APdf);
    ASSERT_FALSE(pictures.empty());
    ASSERT_EQ(pictures.size() % size_t(ACaptions.size()), 0u);
    constexpr double slack = 1.5; // points: pdftohtml rounds to whole points
    for (size_t n = 0; n < pictures.size(); ++n) {
        const TBox& picture = pictures[n];
        std::vector<TBox> above;
        double nearest = -1;
        for (const TBox& word : words)
            if (word.Page == picture.Page && word.Bottom <= picture.Top + slack &&
                word.Left >= picture.Left - slack && word.Left < picture.Right) {
                above.push_back(word);
                nearest = std::max(nearest, word.Bottom);
            }
        EXPECT_GE(nearest, picture.Top - 5 * PointsPerMm)
            << "no caption just above picture " << n + 1 << " on page " << picture.Page;
        std::vector<TBox> caption;
        for (const TBox& word : above)
            if (std::fabs(word.Bottom - nearest) < 1)
                caption.push_back(word);
        std::sort(caption.begin(), caption.end(),
                  [](const TBox& A, const TBox& B) { return A.Left < B.Left; });
        QStringList texts;
        for (const TBox& word : caption) {
            texts << word.Text;
            EXPECT_LE(word.Right, picture.Right + slack)
                << "picture " << n + 1 << ": \"" << word.Text.toStdString()
                << "\" runs past its right edge";
        }
        EXPECT_EQ(texts.join(u' ').toStdString(),
                  ACaptions[int(n) % ACaptions.size()].toStdString())
            << "caption over picture " << n + 1 << " on page " << picture.Page;
    }
}

// The verdicts ("Result: ...") of the PDF stand in one column: as many as in
// the template per section, all at one x position.
void ExpectVerdictsInOneColumn(const QString& APdf, const QString& ATemplatePdf, int ASections) {
    auto verdicts = [](const QString& APdfFile) {
        std::vector<TBox> found;
        for (const TBox& word : WordBoxes(APdfFile))
            if (word.Text == QLatin1String("Result:"))
                found.push_back(word);
        return found;
    };
    const std::vector<TBox> report = verdicts(APdf);
    const size_t perSection = verdicts(ATemplatePdf).size();
    ASSERT_GT(perSection, 1u);
    ASSERT_EQ(report.size(), size_t(ASections) * perSection);
    for (const TBox& word : report)
        EXPECT_NEAR(word.Left, report.front().Left, 0.5)
            << "a \"Result:\" on page " << word.Page << " at " << word.Top / PointsPerMm << " mm";
}

// The channel diagrams (1 to 11) of a one-channel report's PDF that print the
// "n/a" picture.
QList<int> NotAvailableDiagrams(const QString& APdf) {
    const QImage wide = NotAvailablePicture(83, 25);
    const QImage narrow = NotAvailablePicture(83, 20);
    const std::vector<QImage> images = EmbeddedImages(APdf);
    EXPECT_EQ(images.size(), 11u);
    QList<int> notAvailable;
    for (size_t n = 0; n < images.size(); ++n)
        if (LooksAlike(images[n], wide) || LooksAlike(images[n], narrow))
            notAvailable << int(n) + 1;
    return notAvailable;
}

// The text column of the document's last section, in millimetres from the
// page's left edge, and the page width.
struct TColumn {
    double Left = 0, Right = 0, PageWidth = 0;
};
TColumn TextColumn(const TWordDocument& ADoc) {
    const QString xml = QString::fromUtf8(ADoc.Package().Part(QStringLiteral("word/document.xml")));
    auto twips = [&](const char* AElement, const char* AAttribute) {
        const QRegularExpression re(QStringLiteral("<%1 [^>]*%2=\"(\\d+)\"")
                                        .arg(QLatin1String(AElement), QLatin1String(AAttribute)));
        QRegularExpressionMatch last;
        for (const QRegularExpressionMatch& m : re.globalMatch(xml))
            last = m;
        return last.captured(1).toDouble() * 25.4 / 1440;
    };
    const double width = twips("w:pgSz", "w:w");
    return {twips("w:pgMar", "w:left"), width - twips("w:pgMar", "w:right"), width};
}

// Nothing is drawn outside the text column: the margins of every page,
// rendered at 50 dpi, are white but for 2.5 mm beside the column (table
// borders stand a cell margin outside it; the rendering rounds).
void ExpectMarginsBlank(const QString& APdf, const TColumn& AColumn) {
    const QString prefix = QFileInfo(APdf).absolutePath() + QStringLiteral("/page");
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
             QStringLiteral("-png"), APdf, prefix});
    const QStringList pages =
        QDir(QFileInfo(APdf).absolutePath())
            .entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& name : pages) {
        const QImage page(QFileInfo(APdf).absolutePath() + u'/' + name);
        const double pixelsPerMm = page.width() / AColumn.PageWidth;
        const int left = int((AColumn.Left - 2.5) * pixelsPerMm);
        const int right = int((AColumn.Right + 2.5) * pixelsPerMm) + 1;
        int inked = 0;
        QString where;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((x < left || x > right) && qGray(page.pixel(x, y)) < 200) {
                    if (inked++ == 0)
                        where = QStringLiteral("%1,%2").arg(x).arg(y);
                }
        if (inked > 0)
            test::SaveTestImage(page, QStringLiteral("office_margins_") + name);
        EXPECT_EQ(inked, 0) << name.toStdString() << " has ink in its margins, first at "
                            << where.toStdString() << " (column " << left << ".." << right << " of "
                            << page.width() << ")";
    }
}

// The checks of a report against its template: pages per channel (or system),
// every form field's text on the pages of its section, every picture placed at
// its template size inside the text column with its caption over it, the
// verdicts in one column. APdf, when given, receives the report's PDF.
void ExpectReportAsItsTemplate(const QString& AReport, const QString& ATemplate, int ASections,
                               const QStringList& ACaptions, const QList<TTestBlock>& ATests,
                               QString* APdf = nullptr) {
    const TWordDocument report(TDocxPackage::FromFile(AReport));
    const TWordDocument blank(TDocxPackage::FromFile(ATemplate));
    const QString reportPdf = Pdf(AReport);
    const QString templatePdf = Pdf(ATemplate);
    ASSERT_FALSE(reportPdf.isEmpty());
    ASSERT_FALSE(templatePdf.isEmpty());
    if (APdf)
        *APdf = reportPdf;
    // The printed report stays for a reader, named after the test.
    const QString kept = test::TestOutputDir() +
                         QStringLiteral("/office_%1.pdf")
                             .arg(QString::fromUtf8(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QFile::remove(kept);
    QFile::copy(reportPdf, kept);
    const int perSection = int(PageTexts(templatePdf).size());
    ASSERT_GT(perSection, 0);
    const QStringList pages = PageTexts(reportPdf);
    ASSERT_EQ(pages.size(), ASections * perSection);

    const int fieldsPerSection = blank.FormFieldCount();
    ASSERT_EQ(report.FormFieldCount(), ASections * fieldsPerSection);
    for (int i = 1; i <= report.FormFieldCount(); ++i) {
        const QString text = Spaced(report.FormFieldResult(i));
        const int section = (i - 1) / fieldsPerSection;
        const QString sectionText = pages.mid(section * perSection, perSection).join(u' ');
        if (text.isEmpty())
            continue;
        EXPECT_TRUE(sectionText.contains(text))
            << report.FormFieldName(i).toStdString() << " \"" << text.toStdString()
            << "\" not on the pages of section " << section + 1;
    }

    const TColumn column = TextColumn(report);
    const std::vector<TPlacedImage> images = PlacedImages(reportPdf);
    ASSERT_EQ(int(images.size()), report.InlinePictureCount());
    for (size_t n = 0; n < images.size(); ++n) {
        const TInlinePicture placeholder =
            blank.InlinePicture(int(n) % blank.InlinePictureCount() + 1);
        EXPECT_NEAR(images[n].WidthMm, double(placeholder.Cx) / TWordDocument::EmuPerMillimetre,
                    0.5)
            << n + 1;
        EXPECT_NEAR(images[n].HeightMm, double(placeholder.Cy) / TWordDocument::EmuPerMillimetre,
                    0.5)
            << n + 1;
        EXPECT_LE(images[n].WidthMm, column.Right - column.Left) << n + 1;
        // The pictures of a section stay on its pages.
        EXPECT_EQ((images[n].Page - 1) / perSection, int(n) / blank.InlinePictureCount()) << n + 1;
    }
    ExpectMarginsBlank(reportPdf, column);
    ExpectCaptionsOverPictures(reportPdf, ACaptions);
    ExpectVerdictsInOneColumn(reportPdf, templatePdf, ASections);
    ExpectEveryTestOnOnePage(reportPdf, ATests);
}

// The captions of the report templates' pictures, in the order of the pictures.
const QStringList ChannelCaptions{"Duration",
                                  "Energy",
                                  "Counts",
                                  "Frequency response, filter 1",
                                  "Frequency response, filter 2",
                                  "Rise time, filter 1",
                                  "Rise time, filter 2",
                                  "Amplitude",
                                  "Energy",
                                  "RMS",
                                  "Threshold"};
const QStringList SystemCaptions{"PA0", "PA1", "PA2", "PA3", "PA4", "PA5", "PA6", "PA7"};

// The tests of each report with the last caption of their pictures.
const QList<TTestBlock> ChannelTests{
    {"Test 1: hits", {}},
    {"Test 3: duration", "Duration Energy Counts"},
    {"Test 4: frequency", "Rise time, filter 1 Rise time, filter 2"},
    {"Test 5: amplitude", "Amplitude Energy"},
    {"Test 6: noise", "RMS Threshold"},
    {"Test 7: calibration", {}}};
const QList<TTestBlock> SystemTests{{"Test 4: status flags", {}},
                                    {"Test 5: parametric inputs", "PA6 PA7"}};

// The lines of a text file ended by CR LF.
QStringList ReadLines(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
}

class OfficeReports : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TOfficeConverter::Available())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        QCoreApplication::setApplicationName(QStringLiteral("Korvex Quorrel"));
        FResponder.SetDefaultAnswer(dialogs::mrOk);
        FDir = test::FreshDir();
        WriteDocumentTemplates(FDir + "/program");
        FConfig = FDir + "/config.docx";
        FForm = std::make_unique<TMainForm>();
        FForm->SetProgramFolder(FDir + "/program");
        FForm->SetFileChooser([this](const QString&, const QString&, const QString&, const QString&,
                                     const QString&) { return FChoice; });
        FForm->show();
    }
    void TearDown() override { FForm.reset(); }

    // Runs Quorrel's window on a PRI file and returns the report document.
    // With AStopAt the user presses Stop when the report reaches that point.
    QString Report(const QString& APri, bool ASystem, const QString& AStopAt = {},
                   const QString& AStatus = QStringLiteral("Report completed")) {
        Choose(FForm->GrpConfig(), FConfig);
        Choose(ASystem ? FForm->GrpSystem() : FForm->GrpPelkp(), APri);
        FForm->Stages().SetStopPoint([this, AStopAt](const QString& APoint) {
            if (APoint == AStopAt)
                RunInMainThread([this] { QTest::mouseClick(FForm->BtnStop(), Qt::LeftButton); });
        });
        QTest::mouseClick(ASystem ? FForm->BtnSysStart() : FForm->BtnStart(), Qt::LeftButton);
        test::PumpUntil([&] { return !FForm->Busy(); });
        FForm->TmrStatusTimer();
        EXPECT_EQ(FForm->StatusText(), AStatus);
        return FForm->Stages().Outcome().ReportFileName;
    }

    void Choose(TGroupButton* AGroup, const QString& AFile) {
        FChoice = AFile;
        QTest::mouseClick(reinterpret_cast<QWidget*>(AGroup->Button()), Qt::LeftButton);
    }

    QString Template(const QString& AName) const { return FDir + "/program/" + AName; }

    // Channel 1 alone, set up as the report expects (its filter AFilterNo),
    // and the configuration document.
    bool WriteOneChannelRun(const QString& APri, const test::TChannelRunOptions& AOptions,
                            uint16_t AFilterNo = 1) {
        test::TVerifyChannelSetup ch;
        ch.DurDisTime = 100;
        ch.RearmTime = 0.2f;
        ch.FilterNo = AFilterNo;
        test::TVerificationRunWriter w(APri, {ch});
        w.ChannelRun(1, AOptions);
        return w.Finish() && test::WriteConfigDocument(FConfig, test::TConfigFixture{});
    }

    // A system of four parametric inputs with reference channel 1, input PA0
    // reading 30 mV high, and the configuration document.
    bool WriteSystemRunWithAFailedInput(const QString& APri) {
        test::TSystemRunOptions options;
        options.DCOffset_mV = 30;
        return test::WriteSystemRun(APri, options) &&
               test::WriteConfigDocument(FConfig, test::TConfigFixture{});
    }

    dialogs::TScriptedResponder FResponder;
    dialogs::TScopedMessageService FScopedResponder{FResponder};
    TRecordingLauncher FLauncher;
    TScopedShellLauncher FScopedLauncher{FLauncher};
    QString FDir, FConfig, FChoice;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(OfficeReports, TheChannelReportPrintsAsItsTemplatePerChannel) {
    const QString pri = FDir + "/channel.pri";
    ASSERT_TRUE(test::WriteChannelVerification(pri, FConfig));
    const QString report = Report(pri, false);
    ASSERT_FALSE(report.isEmpty());
    ExpectReportAsItsTemplate(report, Template(ChannelReportTemplateName), 2, ChannelCaptions,
                              ChannelTests);
}

TEST_F(OfficeReports, TheSystemReportPrintsAsItsTemplateWithTheMeasuredValueBesideTheLimit) {
    const QString pri = FDir + "/system.pri";
    ASSERT_TRUE(WriteSystemRunWithAFailedInput(pri));
    const QString report = Report(pri, true);
    ASSERT_FALSE(report.isEmpty());
    ExpectReportAsItsTemplate(report, Template(SystemReportTemplateName), 1, SystemCaptions,
                              SystemTests);
    const QString text = PageTexts(Pdf(report)).join(u' ');
    EXPECT_TRUE(
        text.contains("Inputs PA0 to PA3 Limits: deviation [mV] 25.0, peak to peak [mV] 5.0"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("PA0 30.0")) << text.toStdString();
    EXPECT_TRUE(text.contains("Errors: PA0 failed")) << text.toStdString();
}

TEST_F(OfficeReports, ATestThatWasNotRunPrintsNotAvailable) {
    const QString pri = FDir + "/notest4.pri";
    test::TChannelRunOptions options;
    options.Test4 = false; // no markers of the frequency sweep
    ASSERT_TRUE(WriteOneChannelRun(pri, options));
    const QString report = Report(pri, false);
    ASSERT_FALSE(report.isEmpty());
    const QString pdf = Pdf(report);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(PageTexts(pdf).join(u' ').contains("Result: not tested"));
    // The four diagrams of test 4, and those only, print the "n/a" picture.
    EXPECT_EQ(NotAvailableDiagrams(pdf), QList<int>({4, 5, 6, 7}));
}

// The sweep plays the channel's filter, here filter 1: filter 2 was not
// measured, and its values, diagrams and result rows say "n/a".
TEST_F(OfficeReports, ARunThatSweptOnlyFilter1ShowsNotAvailableForFilter2) {
    const QString pri = FDir + "/filter1.pri";
    ASSERT_TRUE(WriteOneChannelRun(pri, {}, 1));
    const QString report = Report(pri, false);
    ASSERT_FALSE(report.isEmpty());
    QString pdf;
    ExpectReportAsItsTemplate(report, Template(ChannelReportTemplateName), 1, ChannelCaptions,
                              ChannelTests, &pdf);
    ASSERT_FALSE(pdf.isEmpty());

    const QString text = PageTexts(pdf).join(u' ');
    EXPECT_TRUE(QRegularExpression("Filter 1 HP 25 kHz: -3 dB edges \\[kHz\\] \\d+\\.\\d and "
                                   "\\d+\\.\\d, points [1-9]\\d* \\(at least 5\\)")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        "Filter 2 HP 100 kHz: -3 dB edges [kHz] n/a and n/a, points n/a (at least 5)"))
        << text.toStdString();
    // The fields are named for what they are, each with its unit: the
    // tolerance is no "least" deviation.
    EXPECT_TRUE(QRegularExpression("Rise time 1: largest deviation \\[%\\] -?\\d+\\.\\d, allowed "
                                   "deviation \\[%\\] 10\\.0, tolerance \\[µs\\] 2\\.0")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains("Rise time 2: largest deviation [%] n/a, allowed deviation [%] 10.0, "
                              "tolerance [µs] 2.0"))
        << text.toStdString();
    for (const char* pattern :
         {"Filter HP 25 kHz, frequency \\[kHz\\] 150 ",
          "Duration: largest deviation \\[%\\] -?\\d+\\.\\d, allowed deviation \\[%\\] 5\\.0, "
          "offset \\[µs\\] -?\\d+\\.\\d ",
          "Energy: largest deviation \\[%\\] -?\\d+\\.\\d, allowed deviation \\[%\\] 5\\.0, "
          "offset \\[eu\\] -?\\d+\\.\\d ",
          "Counts: largest deviation \\[%\\] -?\\d+\\.\\d, allowed deviation \\[%\\] 5\\.0, "
          "tolerance \\[counts\\] 1, offset \\[counts\\] -?\\d+ ",
          "Correction factor \\[dB\\] -?\\d+\\.\\d\\d \\(allowed -?\\d+\\.\\d\\d to "
          "-?\\d+\\.\\d\\d\\) ",
          "Amplitude: largest deviation \\[dB\\] -?\\d+\\.\\d, allowed deviation \\[dB\\] 1\\.0, "
          "tolerance \\[µV\\] 3\\.0 ",
          "Energy: largest deviation \\[%\\] -?\\d+\\.\\d, allowed deviation \\[%\\] 5\\.0, "
          "tolerance \\[eu\\] 1\\.0 ",
          "RMS: largest deviation \\[%\\] -?\\d+\\.\\d, allowed deviation \\[%\\] 5\\.0, "
          "tolerance \\[µV\\] 1\\.0 ",
          "Threshold: largest deviation \\[dB\\] -?\\d+\\.\\d, allowed deviation \\[dB\\] 1\\.0, "
          "tolerance \\[µV\\] 1\\.0 ",
          "Amplitude \\[dB\\] \\d+\\.\\d, filter 1 - Hi, pulse \\[V\\] \\d+\\.\\d "})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch())
            << pattern << "\n"
            << text.toStdString();
    EXPECT_FALSE(text.contains("least 3.0")) << text.toStdString();
    // Each verdict stands on its test's heading; a filter without steps cannot
    // fail the test.
    EXPECT_TRUE(text.contains("Test 4: frequency response and rise time Result: passed Filter 1"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Test 5: amplitude and energy Result: passed Correction factor"))
        << text.toStdString();

    // Filter 2's diagrams, and those only, print the "n/a" picture.
    EXPECT_EQ(NotAvailableDiagrams(pdf), QList<int>({5, 7}));

    // In the result file filter 2 has one "n/a" row under each of its
    // captions; filter 1 has its measured rows.
    const QStringList result = ReadLines(FDir + "/filter1.plk.txt");
    const QString notRun = " n/a\t       n/a\t       n/a\t       n/a";
    const qsizetype amplitude2 = result.indexOf("Freq(2)\tAmplitude(2)");
    ASSERT_GT(amplitude2, 0);
    EXPECT_EQ(result.mid(amplitude2 + 1, 2), QStringList({notRun, "Rise(1)"}));
    const qsizetype rise2 = result.indexOf("Rise(2)");
    ASSERT_GT(rise2, 0);
    EXPECT_EQ(result.mid(rise2 + 1, 2), QStringList({notRun, "Amplitude(test 5)"}));
    const qsizetype amplitude1 = result.indexOf("Freq(1)\tAmplitude(1)");
    ASSERT_GT(amplitude1, 0);
    EXPECT_GT(amplitude2 - amplitude1, 5);
    EXPECT_FALSE(result.mid(amplitude1, amplitude2 - amplitude1).contains(notRun));
}

// A system verification as the user runs it: the driver chooses the files in
// Quorrel's window and presses System Start; LibreOffice prints the report, in
// which each input's measured values stand in its row, below the limits.
TEST_F(OfficeReports, ASystemRunThroughTheWindowPrintsEachInputsValuesBelowTheLimits) {
    const QString pri = FDir + "/driven.pri";
    ASSERT_TRUE(WriteSystemRunWithAFailedInput(pri));
    const test::TToolRun run =
        test::RunTool(QStringLiteral(QUORREL_DRIVE_PATH), {"--system", pri, FConfig});
    ASSERT_EQ(run.Exit, 0) << run.Lines.join('\n').toStdString() << run.Error.toStdString();
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(run.Lines.last(), "Report completed");
    const QString report = FDir + "/driven.sys.docx";
    ASSERT_TRUE(run.Lines.contains("report file: " + report)) << run.Lines.join('\n').toStdString();

    QString pdf;
    ExpectReportAsItsTemplate(report, Template(SystemReportTemplateName), 1, SystemCaptions,
                              SystemTests, &pdf);
    ASSERT_FALSE(pdf.isEmpty());
    const TWordDocument doc(TDocxPackage::FromFile(report));
    QHash<QString, QString> fields;
    for (int i = 1; i <= doc.FormFieldCount(); ++i)
        fields[doc.FormFieldName(i)] = doc.FormFieldResult(i);
    EXPECT_EQ(fields["P0maxd"], "30.0");
    // The limits, the errors and the table of the inputs follow each other on
    // the page; each table row holds its input's measured values.
    QString table =
        QStringLiteral("Limits: deviation [mV] 25.0, peak to peak [mV] 5.0 Errors: PA0 failed "
                       "Input Measured largest deviation [mV] Measured largest peak to peak [mV]");
    for (int j = 0; j < 8; ++j) {
        const QString maxd = fields[QStringLiteral("P%1maxd").arg(j)];
        const QString maxPP = fields[QStringLiteral("P%1maxPP").arg(j)];
        // The four inputs of the system are measured, the others are "n/a".
        const QRegularExpression value(j < 4 ? "^-?\\d+\\.\\d$" : "^n/a$");
        EXPECT_TRUE(value.match(maxd).hasMatch() && value.match(maxPP).hasMatch())
            << j << ": " << maxd.toStdString() << ", " << maxPP.toStdString();
        table += QStringLiteral(" PA%1 %2 %3").arg(j).arg(maxd, maxPP);
    }
    const QString text = PageTexts(pdf).join(u' ');
    EXPECT_TRUE(text.contains(table)) << text.toStdString() << "\n" << table.toStdString();
}

// A report stopped by the user says so on its first page, and is printed as
// its template for the pages it holds.
TEST_F(OfficeReports, AStoppedReportSaysOnItsFirstPageWhatItHolds) {
    const QString pri = FDir + "/channel.pri";
    ASSERT_TRUE(test::WriteChannelVerification(pri, FConfig));
    const QString holds = "channels 1 to 1 of 2";
    const QString report =
        Report(pri, false, "channel 2", "Report stopped: " + holds + " are in the report");
    ASSERT_EQ(report, FDir + "/channel.plk.stopped.docx");
    QString pdf;
    ExpectReportAsItsTemplate(report, Template(ChannelReportTemplateName), 1, ChannelCaptions,
                              ChannelTests, &pdf);
    ASSERT_FALSE(pdf.isEmpty());
    const QStringList pages = PageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(
        pages[0].contains("stimulator file format 00.01 Incomplete report: it was stopped; " +
                          holds + " are in the report. Channel"))
        << pages[0].toStdString();

    const QString system = FDir + "/system.pri";
    ASSERT_TRUE(WriteSystemRunWithAFailedInput(system));
    const QString systemHolds = "system tests 1 to 4 of 5";
    const QString systemReport =
        Report(system, true, "test 5", "Report stopped: " + systemHolds + " are in the report");
    ASSERT_EQ(systemReport, FDir + "/system.sys.stopped.docx");
    const QString systemPdf = Pdf(systemReport);
    ASSERT_FALSE(systemPdf.isEmpty());
    const QStringList systemPages = PageTexts(systemPdf);
    ASSERT_FALSE(systemPages.isEmpty());
    EXPECT_TRUE(systemPages[0].contains("Incomplete report: it was stopped; " + systemHolds +
                                        " are in the report."))
        << systemPages[0].toStdString();
}

// Test 3 measured no frequency: tests 3, 5 and 6 print why they were not
// evaluated, and "n/a" for every value they did not compute; channel 2 was
// not pulsed in test 7 and its result says so; a system without parametric
// inputs says so.
TEST_F(OfficeReports, TestsThatCouldNotBeEvaluatedOrRunPrintWhy) {
    const QString pri = FDir + "/gaps.pri";
    ASSERT_TRUE(test::WriteChannelVerificationWithGaps(pri, FConfig));
    const QString report = Report(pri, false);
    ASSERT_FALSE(report.isEmpty());
    QString pdf;
    ExpectReportAsItsTemplate(report, Template(ChannelReportTemplateName), 2, ChannelCaptions,
                              ChannelTests, &pdf);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PageTexts(pdf).join(u' ');
    for (const char* expected :
         {"Test 3: duration, energy and counts Result: failed Not evaluated: no frequency "
          "measured. Filter HP 25 kHz, frequency [kHz] n/a Duration: largest deviation [%] n/a, "
          "allowed deviation [%] 5.0, offset [µs] n/a",
          "Test 5: amplitude and energy Result: failed Not evaluated: no frequency measured. "
          "Correction factor [dB] n/a (allowed n/a to n/a) Amplitude: largest deviation [dB] n/a",
          "Test 6: noise and threshold Result: failed Not evaluated: no frequency measured. "
          "Threshold to noise ratio 4.0 RMS: largest deviation [%] n/a",
          "Result At least 1 test failed", "Result Not all tests were run: test 7 not tested"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();

    const QString system = FDir + "/noinputs.pri";
    test::TSystemRunOptions options;
    options.PaxInputs = 0;
    ASSERT_TRUE(test::WriteSystemRun(system, options));
    const QString systemReport = Report(system, true);
    ASSERT_FALSE(systemReport.isEmpty());
    const QString systemText = PageTexts(Pdf(systemReport)).join(u' ');
    EXPECT_TRUE(systemText.contains("Inputs PA0 to n/a Limits:")) << systemText.toStdString();
    EXPECT_TRUE(systemText.contains("Errors: no parametric inputs")) << systemText.toStdString();
    EXPECT_FALSE(systemText.contains("PA-1")) << systemText.toStdString();
}

// The processes whose command line names a path below AFolder, as given or as
// an encoded URL.
QStringList ProcessesUsing(const QString& AFolder) {
    const QByteArray plain = AFolder.toUtf8();
    const QByteArray encoded = QUrl::fromLocalFile(AFolder).toEncoded();
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray line = cmdline.read(1 << 16);
        line.replace('\0', ' ');
        if (line.contains(plain) || line.contains(encoded))
            found << pid + u' ' + QString::fromUtf8(line);
    }
    return found;
}

// Sets $TMPDIR for its lifetime.
class TScopedTempFolder {
public:
    explicit TScopedTempFolder(const QString& AFolder) : FSaved(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", AFolder.toUtf8());
    }
    ~TScopedTempFolder() {
        if (FSaved.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FSaved);
    }

private:
    QByteArray FSaved;
};

TEST(OfficeLegacyDocument, ALegacyConfigurationInAFolderWithABlankIsReadAndNoOfficeProcessStays) {
    if (!TOfficeConverter::Available())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QCoreApplication::setApplicationName(QStringLiteral("Korvex Quorrel"));
    const QString work = test::FreshDir();
    const QString folder = work + "/Verification documents";
    const QString temp = work + "/temp";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString docx = folder + "/config.docx";
    ASSERT_TRUE(test::WriteConfigDocument(docx, test::TwoChannelConfig()));
    QString legacy;
    try {
        legacy = TOfficeConverter::Convert(docx, QStringLiteral("doc"), folder, OfficeTimeoutMs);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    QFile::remove(docx);

    // The profile of the conversion lies in the temporary folder, named after
    // the program ("Korvex Quorrel-..."), so its URL holds a blank too.
    TScopedTempFolder scopedTemp(temp);
    // A profile URL that the office program cannot take made it wait until the
    // converter's time-out, and the reading failed with it; the time it took is
    // recorded, not compared (it depends on the machine's load).
    TVerificationConfig config;
    QElapsedTimer clock;
    clock.start();
    try {
        ReadConfiguration(config, legacy, false, [](const QString&) {});
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    RecordProperty("ReadMilliseconds", int(clock.elapsed()));
    EXPECT_EQ(config.GetConfigValue(QStringLiteral("FGID")), "FG-0815");
    ASSERT_GE(config.FChData.size(), 2u);
    EXPECT_EQ(config.FChData[1].IdNo, "PB-0002");
    EXPECT_EQ(ProcessesUsing(temp), QStringList());
    EXPECT_EQ(QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

} // namespace
} // namespace korvex
