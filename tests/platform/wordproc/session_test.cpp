#include "platform/wordproc/word_session.h"

#include "lib/files/file_utils.h"
#include "platform/shell/desktop/launcher.h"
#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/office_converter.h"
#include "platform/wordproc/word_error.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/shellfake/shell_fakes.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <zip.h>

namespace korvex {
namespace {

QString WriteTemplate(const QString& Folder) {
    TDocumentBuilder builder;
    builder.AddParagraph({TTextPiece::Plain("Value: "), TTextPiece::Field("Value", "none")});
    const QString file = QDir(Folder).filePath("value.docx");
    builder.Package().SaveToFile(file, &ReplaceFileThroughDevice);
    return file;
}

QString WriteLegacy(const QString& Folder) {
    const QString file = QDir(Folder).filePath("old.doc");
    QFile legacy(file);
    EXPECT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    return file;
}

TEST(WordSession, JournalsItsSwitchesAndKeepsItsDocuments) {
    const QString folder = test::FreshDir();
    const QString file = WriteTemplate(folder);
    TWordSession session;
    EXPECT_EQ(session.AddDocument(file), nullptr); // not started
    ASSERT_TRUE(session.StartWord(false));
    session.SetVisible(false);
    session.EnableUpdate(false);
    TWordDocument* work = session.OpenDocument(file, true, true);
    TWordDocument* result = session.AddDocument(file);
    ASSERT_NE(work, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(work->ReadOnly());
    EXPECT_EQ(result->FileName(), "");
    EXPECT_EQ(work->FormFieldResult(1), "none");
    EXPECT_EQ(session.ActiveDocument(), result);
    EXPECT_FALSE(session.ScreenUpdating());

    session.DestroyDocument(work, true);
    EXPECT_EQ(work, nullptr);
    EXPECT_EQ(session.DocumentCount(), 1);
    TWordDocument* kept = result;
    session.DestroyDocument(result, false); // stays open in the session
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(session.ActiveDocument(), kept);
    session.EnableUpdate(true);
    session.SetVisible(true);
    EXPECT_TRUE(session.CloseWord());
    EXPECT_EQ(session.DocumentCount(), 0);
    EXPECT_EQ(
        session.Journal(),
        QStringList({"Start", "Visible=1", "Visible=0", "Update=0", "Open " + file, "Add " + file,
                     "CloseDocument " + file, "Update=1", "Visible=1", "Close"}));
}

TEST(WordSession, PresentSavesAndOpensWithTheDesktop) {
    const QString folder = test::FreshDir();
    TRecordingLauncher launcher;
    TScopedShellLauncher scoped(launcher);
    TWordSession session;
    session.StartWord(false);
    TWordDocument* document = session.AddDocument(WriteTemplate(folder));
    document->SetFormFieldResult("Value", "42");
    const QString shown = QDir(folder).filePath("run.plk.docx");
    EXPECT_THROW(session.Present(*document, shown), EWordError) << "no writer of files";
    EXPECT_FALSE(QFileInfo::exists(shown));
    session.SetFileWriter(&ReplaceFileThroughDevice);
    EXPECT_GT(session.Present(*document, shown), 32);
    ASSERT_EQ(launcher.Requests().size(), 1);
    EXPECT_EQ(launcher.Requests()[0].Operation, "open");
    EXPECT_EQ(launcher.Requests()[0].FileName, shown);
    test::ExpectSoundDocx(shown);
    TWordDocument* again = session.OpenDocument(shown, true, true);
    EXPECT_EQ(again->FormFieldResult(1), "42");
}

// A session's documents hand their pictures to the encoder's threads; the
// saved package holds each picture as it was drawn, stored as it is (a PNG
// is compressed already), and its XML parts deflated.
TEST(WordSession, PicturesAreEncodedAsideAndStoredWithoutASecondCompression) {
    const QString folder = test::FreshDir();
    TDocumentBuilder builder;
    QImage placeholder(40, 20, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    builder.AddPictures({{placeholder, 40, 20, "one"}, {placeholder, 40, 20, "two"}});
    const QString file = QDir(folder).filePath("pictures.docx");
    builder.Package().SaveToFile(file, &ReplaceFileThroughDevice);

    TWordSession session;
    ASSERT_TRUE(session.StartWord(false));
    TWordDocument* document = session.AddDocument(file);
    ASSERT_TRUE(document);
    QList<QImage> drawn;
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(472, 236, QImage::Format_RGB32);
        image.fill(colour);
        image.setPixelColor(3, 4, Qt::black);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        drawn << image;
    }
    document->ReplaceInlinePictureInPlace(1, drawn[0]);
    document->ReplaceInlinePictureInPlace(2, drawn[1]);
    EXPECT_THROW(document->ReplaceInlinePictureInPlace(1, QImage()), EWordError);

    const QByteArray bytes = document->Package().ToBytes();
    const TWordDocument again(TDocxPackage::FromBytes(bytes, "again.docx"));
    for (int n = 1; n <= 2; ++n) {
        const QImage stored =
            QImage::fromData(again.Package().Part(again.InlinePicture(n).PartName));
        EXPECT_EQ(stored, drawn[n - 1]) << n;
        EXPECT_EQ(stored.dotsPerMeterX(), 11811) << n;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    int pictures = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(".png")) {
            ++pictures;
            EXPECT_EQ(stat.comp_method, ZIP_CM_STORE) << name.toStdString();
        } else {
            EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << name.toStdString();
        }
    }
    EXPECT_EQ(pictures, 2);
    zip_discard(archive);
    zip_error_fini(&error);
}

TEST(WordSession, OpeningFailuresRaise) {
    const QString folder = test::FreshDir();
    TWordSession session;
    session.StartWord(false);
    EXPECT_THROW(session.OpenDocument(QDir(folder).filePath("missing.docx"), true, true),
                 EWordError);
    // Without an office program on the search path a .doc is refused.
    QDir().mkpath(folder + "/empty");
    test::TScopedPath path({folder + "/empty"});
    ASSERT_FALSE(TOfficeConverter::Available());
    try {
        session.OpenDocument(WriteLegacy(folder), true, true);
        ADD_FAILURE() << "legacy document opened";
    } catch (const EWordError& error) {
        EXPECT_EQ(error.Kind(), EWordError::TKind::LegacyFormat);
    }
}

// A stand-in for LibreOffice on the search path: it writes its arguments,
// one a line, into "soffice.log" and copies Converted to the output folder
// under the source's base name with the asked extension.
QString FakeOffice(const QString& Folder, const QString& Converted) {
    const QString bin = QDir(Folder).filePath("bin");
    QDir().mkpath(bin);
    test::WriteScript(bin + "/soffice", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                            Folder.toUtf8() +
                                            "/soffice.log\"\n"
                                            "prev=; for a in \"$@\"; do\n"
                                            "  [ \"$prev\" = --outdir ] && out=\"$a\"\n"
                                            "  [ \"$prev\" = --convert-to ] && ext=\"$a\"\n"
                                            "  prev=\"$a\"; last=\"$a\"\n"
                                            "done\n"
                                            "base=$(basename \"$last\"); cp \"" +
                                            Converted.toUtf8() + "\" \"$out/${base%.*}.$ext\"\n");
    return bin;
}

TEST(WordSession, ConvertsALegacyDocumentWhenLibreOfficeIsThere) {
    const QString folder = test::FreshDir();
    const QString legacy = WriteLegacy(folder);
    test::TScopedPath path({FakeOffice(folder, WriteTemplate(folder)), "/usr/bin", "/bin"});
    TWordSession session;
    session.StartWord(false);
    TWordDocument* document = session.OpenDocument(legacy, true, true);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->FormFieldResult(1), "none");
    EXPECT_EQ(document->FileName(), legacy);

    QFile log(QDir(folder).filePath("soffice.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_TRUE(arguments[0].startsWith("-env:UserInstallation=file:///"));
    EXPECT_EQ(arguments.mid(1, 4),
              QStringList({"--headless", "--norestore", "--convert-to", "docx"}));
    EXPECT_EQ(arguments[7], legacy);
}

TEST(OfficeConverter, IsFoundOnlyInTheAbsoluteFoldersOfThePath) {
    // Another user's "soffice" in the current folder, reached through a
    // relative entry of PATH, is never the office program.
    const QString folder = test::FreshDir();
    const QString bin = FakeOffice(folder, WriteTemplate(folder));
    test::TScopedCurrentFolder current(bin);
    {
        test::TScopedPath path({".", "../bin", ""});
        EXPECT_TRUE(TOfficeConverter::Program().isEmpty());
        EXPECT_FALSE(TOfficeConverter::Available());
    }
    test::TScopedPath path({".", bin});
    EXPECT_EQ(TOfficeConverter::Program(), bin + "/soffice");
}

TEST(OfficeConverter, ArgumentsAreAListWithAbsolutePaths) {
    // A file name that starts with a dash stays a file name.
    const QStringList arguments = TOfficeConverter::Arguments("-rf.docx", "pdf", "out", "/tmp/p");
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments[0], "-env:UserInstallation=file:///tmp/p");
    EXPECT_EQ(arguments.mid(1, 4),
              QStringList({"--headless", "--norestore", "--convert-to", "pdf"}));
    EXPECT_EQ(arguments[6], QDir::current().absoluteFilePath("out"));
    EXPECT_EQ(arguments[7], QDir::current().absoluteFilePath("-rf.docx"));
    EXPECT_EQ(TOfficeConverter::OutputFile("/a/b/report.plk.docx", "pdf", "/c"),
              "/c/report.plk.pdf");
    // The profile URL is encoded: the office program waits on a plain blank.
    EXPECT_EQ(TOfficeConverter::Arguments("a.doc", "docx", "out", "/tmp/Korvex Quorrel-x1")[0],
              "-env:UserInstallation=file:///tmp/Korvex%20Quorrel-x1");
}

// True while the process runs (a zombie that waits for its parent has ended).
bool ProcessRuns(const QByteArray& APid) {
    QFile stat("/proc/" + QString::fromLatin1(APid.trimmed()) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

TEST(OfficeConverter, ATimeOutEndsTheWholeProcessGroup) {
    // A stand-in that starts the office process proper and waits for it, as
    // LibreOffice's wrapper does; neither ends by itself.
    const QString folder = test::FreshDir();
    const QString bin = QDir(folder).filePath("bin");
    QDir().mkpath(bin);
    test::WriteScript(bin + "/soffice",
                      "sleep 600 &\necho $! > \"" + folder.toUtf8() + "/child.pid\"\nwait\n");
    test::TScopedPath path({bin, "/usr/bin", "/bin"});
    try {
        TOfficeConverter::Convert(WriteTemplate(folder), "pdf", folder, 3000);
        ADD_FAILURE() << "no time-out";
    } catch (const EWordError& error) {
        EXPECT_TRUE(error.Message().contains("could not be converted to pdf"))
            << error.Message().toStdString();
    }
    QFile pid(QDir(folder).filePath("child.pid"));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray child = pid.readAll();
    // The kill is sent before Convert returns; the process may take a moment to go.
    for (int i = 0; i < 500 && ProcessRuns(child); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(ProcessRuns(child));
}

TEST(OfficeConverter, ConvertsADocumentToPdf) {
    if (!TOfficeConverter::Available()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    const QString folder = test::FreshDir();
    const QString pdf = TOfficeConverter::Convert(WriteTemplate(folder), "pdf", folder);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

} // namespace
} // namespace korvex
