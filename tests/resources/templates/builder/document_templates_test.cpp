#include "resources/templates/builder/document_templates.h"

#include "lib/files/file_utils.h"
#include "platform/wordproc/office_converter.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_session.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSet>

namespace korvex {
namespace {

QStringList FieldNames(const TWordDocument& Document) {
    QStringList names;
    for (int i = 1; i <= Document.FormFieldCount(); ++i) {
        names.append(Document.FormFieldName(i));
    }
    return names;
}

QSet<QString> Words(const char* Text) {
    const QStringList words = QString::fromLatin1(Text).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// The fields the configuration reader, the channel report and the system
// report use, as those name them.
const char* const ConfigurationUses = "Q5Ver FGCal FGID FGCalDate AGCal AGID AGCalDate";
const char* const ChannelReportUses =
    "q5VT q5VF Incomplete Chan HWCH PelkPIdNo HWRev FWRev SyId FltHi FltLo TP4 SQY TR4M TEon "
    "FGCal FGID FGCalDate T1H T1CH T2H T2CH T1passed T2passed T3Reason T5Reason T6Reason F1Hi "
    "FREQ T3passed Dmaxd OffD Dmaxa Emaxd "
    "OffE Emaxa Cmaxd Cmin OffC Cmaxa LFH3dB HFH3dB LFL3dB HFL3dB T4passed F1High HPts LPts "
    "HPtsmin Lptsmin Rmaxd R2maxd Rmin R2min Rmaxa R2maxa F2Low CorrFact CorrMin CorrMax T5passed "
    "A5maxd Amin A5maxa E5maxd E5min E5maxa T6passed T2N RMSSmaxd RMSmin RMSSmaxa Thrmaxd Thrmin "
    "Thrmaxa CalAmp CalFlt T7passed PVolt Result TestDate Q5VUs";
const char* const SystemReportUses =
    "q5VT q5VF Incomplete AGCal AGID AGCalDate FlagErrorString PALastA PAErrorString Min1dB Max1dB "
    "Min2dB "
    "Max2dB Min3dB Max3dB RefPlkId T1passed P1dB T2passed P2dB T3passed P3dB T4passed T5passed "
    "PDMaxA PPMaxA P0maxd P1maxd P2maxd P3maxd P4maxd P5maxd P6maxd P7maxd P0maxPP P1maxPP "
    "P2maxPP P3maxPP P4maxPP P5maxPP P6maxPP P7maxPP TestDate Q5VUs";

TEST(DocumentTemplates, EachHoldsTheFieldsItsReaderUsesOnceEach) {
    const struct {
        const char* Case;
        TDocxPackage Package;
        QStringList Listed;
        const char* Uses;
    } rows[] = {
        {"configuration", BuildConfigurationTemplate(), ConfigurationFieldNames(),
         ConfigurationUses},
        {"channel report", BuildChannelReportTemplate(), ChannelReportFieldNames(),
         ChannelReportUses},
        {"system report", BuildSystemReportTemplate(), SystemReportFieldNames(), SystemReportUses},
    };
    for (const auto& row : rows) {
        const TWordDocument document(row.Package);
        const QStringList names = FieldNames(document);
        EXPECT_EQ(names, row.Listed) << row.Case;
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()), Words(row.Uses)) << row.Case;
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << row.Case;
    }
}

TEST(DocumentTemplates, ConfigurationHasTheVersionAndBothTables) {
    const TWordDocument document(BuildConfigurationTemplate());
    for (int i = 1; i <= document.FormFieldCount(); ++i) {
        EXPECT_EQ(document.FormFieldResult(i), document.FormFieldName(i) == "Q5Ver" ? "3.1" : "")
            << document.FormFieldName(i).toStdString();
    }
    ASSERT_EQ(document.TableCount(), 2);
    const TWordTable model = document.Table(1);
    EXPECT_EQ(model.ColumnCount(), 6);
    EXPECT_GE(model.RowCount(), 2);
    EXPECT_EQ(model.CellText(1, 3), "RAD address");
    EXPECT_EQ(model.CellText(2, 1), "");
    const TWordTable channels = document.Table(2);
    EXPECT_EQ(channels.ColumnCount(), 11);
    EXPECT_GE(channels.RowCount(), 3);
    const struct {
        int Column;
        const char* Header;
    } read[] = {{1, "Channel"}, {2, "ID"},       {3, "HW rev."},   {4, "FW rev."},  {5, "Squarer"},
                {7, "TR4M"},    {9, "Filter 1"}, {10, "Filter 2"}, {11, "Low-pass"}};
    for (const auto& column : read) {
        EXPECT_EQ(channels.CellText(2, column.Column), column.Header);
        EXPECT_EQ(channels.CellText(3, column.Column), "");
    }
}

struct TSize {
    int WidthMm;
    int HeightMm;
};

void ExpectPictures(const TWordDocument& Document, const std::vector<TSize>& Sizes) {
    ASSERT_EQ(Document.InlinePictureCount(), int(Sizes.size()));
    for (size_t n = 0; n < Sizes.size(); ++n) {
        const TInlinePicture picture = Document.InlinePicture(int(n + 1));
        EXPECT_EQ(picture.Cx, Sizes[n].WidthMm * TWordDocument::EmuPerMillimetre) << n + 1;
        EXPECT_EQ(picture.Cy, Sizes[n].HeightMm * TWordDocument::EmuPerMillimetre) << n + 1;
        EXPECT_EQ(picture.ContentType, "image/png") << n + 1;
    }
}

TEST(DocumentTemplates, ChannelReportHasTheElevenDiagramsInOrder) {
    ExpectPictures(TWordDocument(BuildChannelReportTemplate()), {{55, 20},
                                                                 {55, 20},
                                                                 {55, 20},
                                                                 {83, 25},
                                                                 {83, 25},
                                                                 {83, 20},
                                                                 {83, 20},
                                                                 {83, 20},
                                                                 {83, 20},
                                                                 {83, 20},
                                                                 {83, 20}});
}

TEST(DocumentTemplates, SystemReportHasItsTablesAndEightDiagrams) {
    const TWordDocument document(BuildSystemReportTemplate());
    // More than one table, the first the system configuration.
    ASSERT_GE(document.TableCount(), 2);
    const TWordTable configuration = document.Table(1);
    EXPECT_EQ(configuration.ColumnCount(), 4);
    EXPECT_EQ(configuration.RowCount(), 2);
    ExpectPictures(document, std::vector<TSize>(8, {83, 20}));
}

TEST(DocumentTemplates, TheBuildWritesSoundFiles) {
    const QDir folder(QStringLiteral(KORVEX_TEMPLATE_DIR));
    for (const QString& name :
         {ConfigurationTemplateName, ChannelReportTemplateName, SystemReportTemplateName}) {
        const QString file = folder.filePath(name);
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        test::ExpectSoundDocx(file);
        EXPECT_GT(TWordDocument(TDocxPackage::FromFile(file), file).FormFieldCount(), 0);
    }
}

// A paragraph of a template's body as the word processor lays it out: its
// text (a tab as '\t'), its style, its tab stops (mm), whether it keeps with
// the next paragraph (a heading does by its style) and its lines together,
// and the widths of its pictures (mm).
struct TLaidParagraph {
    QString Text;
    QString Style;
    QList<double> Stops;
    bool KeepWithNext = false;
    bool KeepLines = false;
    QList<double> PictureWidths;
};

// The first child element of that local name; null when there is none.
QDomElement Child(const QDomElement& Parent, const char* LocalName) {
    for (QDomElement e = Parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String(LocalName))
            return e;
    return {};
}

std::vector<TLaidParagraph> Paragraphs(const TDocxPackage& Package) {
    QDomDocument xml;
    EXPECT_TRUE(bool(xml.setContent(Package.Part(QStringLiteral("word/document.xml")), true)));
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    const QString wp =
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
    std::vector<TLaidParagraph> paragraphs;
    const QDomNodeList nodes = xml.elementsByTagNameNS(w, QStringLiteral("p"));
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement p = nodes.at(i).toElement();
        TLaidParagraph laid;
        const QDomElement properties = Child(p, "pPr");
        laid.Style = Child(properties, "pStyle").attributeNS(w, QStringLiteral("val"));
        laid.KeepWithNext =
            !Child(properties, "keepNext").isNull() || laid.Style == QLatin1String("Heading1");
        laid.KeepLines = !Child(properties, "keepLines").isNull();
        const QDomNodeList stops = properties.elementsByTagNameNS(w, QStringLiteral("tab"));
        for (int k = 0; k < stops.size(); ++k)
            laid.Stops << stops.at(k).toElement().attributeNS(w, QStringLiteral("pos")).toDouble() *
                              25.4 / 1440;
        for (QDomElement r = p.firstChildElement(); !r.isNull(); r = r.nextSiblingElement())
            for (QDomElement e = r.firstChildElement(); !e.isNull() && r.localName() == "r";
                 e = e.nextSiblingElement()) {
                if (e.localName() == QLatin1String("tab"))
                    laid.Text += u'\t';
                else if (e.localName() == QLatin1String("t"))
                    laid.Text += e.text();
            }
        const QDomNodeList extents = p.elementsByTagNameNS(wp, QStringLiteral("extent"));
        for (int k = 0; k < extents.size(); ++k)
            laid.PictureWidths << extents.at(k).toElement().attribute(QStringLiteral("cx")).toDouble() /
                                      TWordDocument::EmuPerMillimetre;
        paragraphs.push_back(laid);
    }
    return paragraphs;
}

// Each row of pictures stands at tab stops inside the 170 mm text column, its
// caption paragraph above it takes the same stops and stays on its page; every
// verdict stands at one stop, the same in both reports.
TEST(DocumentTemplates, CaptionsStandAtTheirPicturesStopsAndTheVerdictsAtOne) {
    const struct {
        const char* Case;
        TDocxPackage Package;
        int Rows, Verdicts;
    } rows[] = {{"channel report", BuildChannelReportTemplate(), 5, 7},
                {"system report", BuildSystemReportTemplate(), 4, 2}};
    QList<double> verdictStops;
    for (const auto& row : rows) {
        const std::vector<TLaidParagraph> paragraphs = Paragraphs(row.Package);
        int pictureRows = 0, verdicts = 0;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            const TLaidParagraph& p = paragraphs[i];
            if (p.Text.contains(QStringLiteral("Result: "))) {
                ++verdicts;
                EXPECT_TRUE(p.Text.contains(QStringLiteral("\tResult: ")))
                    << row.Case << ": " << p.Text.toStdString();
                EXPECT_EQ(p.Stops.size(), 1) << row.Case << ": " << p.Text.toStdString();
                if (verdictStops.isEmpty())
                    verdictStops = p.Stops;
                EXPECT_EQ(p.Stops, verdictStops) << row.Case << ": " << p.Text.toStdString();
            }
            if (p.PictureWidths.isEmpty())
                continue;
            ++pictureRows;
            ASSERT_GT(i, 0u);
            const TLaidParagraph& caption = paragraphs[i - 1];
            const qsizetype columns = p.PictureWidths.size();
            EXPECT_EQ(p.Stops.size(), columns - 1) << row.Case << " row " << pictureRows;
            EXPECT_EQ(p.Text, QString(columns - 1, u'\t')) << row.Case << " row " << pictureRows;
            EXPECT_EQ(caption.Stops, p.Stops) << row.Case << " row " << pictureRows;
            EXPECT_EQ(caption.Text.count(u'\t'), columns - 1) << row.Case << " row " << pictureRows;
            EXPECT_TRUE(caption.KeepWithNext) << row.Case << " row " << pictureRows;
            double right = 0;
            for (qsizetype c = 0; c < columns; ++c) {
                const double left = c == 0 ? 0 : p.Stops.value(c - 1);
                EXPECT_GT(left, c == 0 ? -1 : right) << row.Case << " row " << pictureRows;
                right = left + p.PictureWidths[c];
            }
            EXPECT_LE(right, 170) << row.Case << " row " << pictureRows;
        }
        EXPECT_EQ(pictureRows, row.Rows) << row.Case;
        EXPECT_EQ(verdicts, row.Verdicts) << row.Case;
    }
}

// A test's heading (with its verdict), value lines, captions and pictures
// keep with each other, up to its last row of pictures (a test without
// pictures: its first line), so that no page break parts a verdict from what
// it judges; the value lines keep their lines together.
TEST(DocumentTemplates, EachTestKeepsItsHeadingValuesAndPicturesOnOnePage) {
    const struct {
        const char* Case;
        TDocxPackage Package;
        int Tests;
    } rows[] = {{"channel report", BuildChannelReportTemplate(), 6},
                {"system report", BuildSystemReportTemplate(), 3}};
    for (const auto& row : rows) {
        const std::vector<TLaidParagraph> paragraphs = Paragraphs(row.Package);
        int tests = 0;
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (paragraphs[i].Style != QLatin1String("Heading1") ||
                !paragraphs[i].Text.startsWith(QLatin1String("Test")))
                continue;
            ++tests;
            const std::string test = paragraphs[i].Text.toStdString();
            // The block ends at its last row of pictures before the next heading.
            size_t end = i + 1;
            for (size_t k = i + 1;
                 k < paragraphs.size() && paragraphs[k].Style != QLatin1String("Heading1"); ++k)
                if (!paragraphs[k].PictureWidths.isEmpty())
                    end = k;
            ASSERT_LT(end, paragraphs.size()) << row.Case << ": " << test;
            for (size_t k = i; k < end; ++k) {
                EXPECT_TRUE(paragraphs[k].KeepWithNext)
                    << row.Case << ": " << test << ", \"" << paragraphs[k].Text.toStdString()
                    << '"';
                EXPECT_TRUE(k == i || paragraphs[k].KeepLines)
                    << row.Case << ": " << test << ", \"" << paragraphs[k].Text.toStdString()
                    << '"';
            }
        }
        EXPECT_EQ(tests, row.Tests) << row.Case;
    }
}

struct TFilledReports {
    QString ChannelFile;
    QString SystemFile;
};

// Two channel pages and the system table, filled as the reports fill them.
TFilledReports FillReports(const QString& folder) {
    WriteDocumentTemplates(folder);
    const QString channelTemplate = QDir(folder).filePath(ChannelReportTemplateName);
    TWordSession session;
    EXPECT_TRUE(session.StartWord(false));
    session.SetVisible(false);
    TWordDocument* work = session.OpenDocument(channelTemplate, true, true);
    TWordDocument* result = session.AddDocument(channelTemplate);
    result->ClearContent();
    session.EnableUpdate(false);
    QImage diagram(830, 200, QImage::Format_RGB32);
    diagram.fill(Qt::darkGreen);
    diagram.setDotsPerMeterX(10000);
    diagram.setDotsPerMeterY(10000);
    for (int channel = 1; channel <= 2; ++channel) {
        for (const QString& name : ChannelReportFieldNames()) {
            EXPECT_TRUE(
                work->SetFormFieldResult(name, QStringLiteral("%1-%2").arg(name).arg(channel)));
        }
        for (int n = 1; n <= 11; ++n) {
            work->ReplaceInlinePicture(n, diagram);
        }
        result->AppendContent(*work, channel > 1);
    }
    const QString channelFile = QDir(folder).filePath("run.plk.docx");
    result->SaveAs(channelFile, &ReplaceFileThroughDevice);

    TWordDocument* system = session.AddDocument(QDir(folder).filePath(SystemReportTemplateName));
    TWordTable table = system->Table(1);
    table.AddRow();
    table.AddRow();
    table.SetCellText(3, 4, "PA4-7");
    system->SetFormFieldResult("PALastA", "PA7");
    const QString systemFile = QDir(folder).filePath("run.sys.docx");
    system->SaveAs(systemFile, &ReplaceFileThroughDevice);
    session.EnableUpdate(true);
    session.SetVisible(true);
    return {channelFile, systemFile};
}

TEST(DocumentTemplates, ReportsFilledPageByPageStaySound) {
    const auto [channelFile, systemFile] = FillReports(test::FreshDir());
    for (const QString& file : {channelFile, systemFile}) {
        test::ExpectSoundDocx(file);
    }
    const TWordDocument channels(TDocxPackage::FromFile(channelFile), channelFile);
    EXPECT_EQ(channels.FormFieldCount(), 2 * ChannelReportFieldNames().size());
    EXPECT_EQ(channels.FormFieldResult(4), "Chan-1");
    EXPECT_EQ(channels.FormFieldResult(ChannelReportFieldNames().size() + 4), "Chan-2");
    EXPECT_EQ(channels.InlinePictureCount(), 22);
    EXPECT_EQ(channels.InlinePicture(22).Cx, 83 * TWordDocument::EmuPerMillimetre);
    const TWordDocument systemRead(TDocxPackage::FromFile(systemFile), systemFile);
    EXPECT_EQ(systemRead.Table(1).RowCount(), 4);
    EXPECT_EQ(systemRead.Table(1).CellText(3, 4), "PA4-7");
}

TEST(DocumentTemplates, FilledReportsConvertToPdf) {
    if (!TOfficeConverter::Available()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    const QString folder = test::FreshDir();
    const TFilledReports reports = FillReports(folder);
    for (const QString& file : {reports.ChannelFile, reports.SystemFile}) {
        QFile pdf(TOfficeConverter::Convert(file, "pdf", folder));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    }
}

} // namespace
} // namespace korvex
