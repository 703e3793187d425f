// Quorrel's reports and configuration document in a real word processor:
// LibreOffice converts them (headless), and the PDF is read back with the
// poppler tools. Skipped only when LibreOffice is not installed; every call
// of an outside program has a time limit.

#include "apps/verification/report/config_document.h"
#include "apps/verification/report/result_diagram.h"
#include "apps/verification/report/verification_stages.h"
#include "apps/verification/ui/main_form.h"
#include "lib/ui/parts/widgets/group_button.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/office_converter.h"
#include "platform/wordproc/word_document.h"
#include "resources/templates/builder/document_templates.h"
#include "tests/apps/verification/pump_until.h"
#include "tests/support/test_env.h"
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

#include <memory>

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
// its template size inside the text column.
void ExpectReportAsItsTemplate(const QString& AReport, const QString& ATemplate, int ASections) {
    const TWordDocument report(TDocxPackage::FromFile(AReport));
    const TWordDocument blank(TDocxPackage::FromFile(ATemplate));
    const QString reportPdf = Pdf(AReport);
    const QString templatePdf = Pdf(ATemplate);
    ASSERT_FALSE(reportPdf.isEmpty());
    ASSERT_FALSE(templatePdf.isEmpty());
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
    QString Report(const QString& APri, bool ASystem) {
        Choose(FForm->GrpConfig(), FConfig);
        Choose(ASystem ? FForm->GrpSystem() : FForm->GrpPelkp(), APri);
        QTest::mouseClick(ASystem ? FForm->BtnSysStart() : FForm->BtnStart(), Qt::LeftButton);
        test::PumpUntil([&] { return !FForm->Busy(); });
        FForm->TmrStatusTimer();
        EXPECT_EQ(FForm->StatusText(), "Report completed");
        return FForm->Stages().Outcome().ReportFileName;
    }

    void Choose(TGroupButton* AGroup, const QString& AFile) {
        FChoice = AFile;
        QTest::mouseClick(reinterpret_cast<QWidget*>(AGroup->Button()), Qt::LeftButton);
    }

    QString Template(const QString& AName) const { return FDir + "/program/" + AName; }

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
    ExpectReportAsItsTemplate(report, Template(ChannelReportTemplateName), 2);
}

TEST_F(OfficeReports, TheSystemReportPrintsAsItsTemplateWithTheMeasuredValueBesideTheLimit) {
    const QString pri = FDir + "/system.pri";
    {
        test::TVerificationRunWriter w(pri, {test::TVerifyChannelSetup{}}, 4);
        test::TSystemRunOptions options;
        options.DCOffset_mV = 30; // input PA0 reads 30 mV high
        w.SystemRun(1, options);
        ASSERT_TRUE(w.Finish());
    }
    ASSERT_TRUE(test::WriteConfigDocument(FConfig, test::TConfigFixture{}));
    const QString report = Report(pri, true);
    ASSERT_FALSE(report.isEmpty());
    ExpectReportAsItsTemplate(report, Template(SystemReportTemplateName), 1);
    const QString text = PageTexts(Pdf(report)).join(u' ');
    EXPECT_TRUE(text.contains("Limits: deviation 25.0, peak to peak 5.0")) << text.toStdString();
    EXPECT_TRUE(text.contains("PA0 30.0")) << text.toStdString();
    EXPECT_TRUE(text.contains("Errors: PA0 failed")) << text.toStdString();
}

TEST_F(OfficeReports, ATestThatWasNotRunPrintsNotAvailable) {
    const QString pri = FDir + "/notest4.pri";
    {
        test::TVerifyChannelSetup ch;
        ch.DurDisTime = 100;
        ch.RearmTime = 0.2f;
        test::TVerificationRunWriter w(pri, {ch});
        test::TChannelRunOptions options;
        options.Test4 = false; // no markers of the frequency sweep
        w.ChannelRun(1, options);
        ASSERT_TRUE(w.Finish());
    }
    ASSERT_TRUE(test::WriteConfigDocument(FConfig, test::TConfigFixture{}));
    const QString report = Report(pri, false);
    ASSERT_FALSE(report.isEmpty());
    const QString pdf = Pdf(report);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(PageTexts(pdf).join(u' ').contains("Result: not tested"));
    // The four diagrams of test 4, and those only, print the "n/a" picture.
    const QImage wide = NotAvailablePicture(83, 25);
    const QImage narrow = NotAvailablePicture(83, 20);
    const std::vector<QImage> images = EmbeddedImages(pdf);
    ASSERT_EQ(images.size(), 11u);
    QList<int> notAvailable;
    for (size_t n = 0; n < images.size(); ++n)
        if (LooksAlike(images[n], wide) || LooksAlike(images[n], narrow))
            notAvailable << int(n) + 1;
    EXPECT_EQ(notAvailable, QList<int>({4, 5, 6, 7}));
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
