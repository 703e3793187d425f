#include "lib/files/file_utils.h"

#include "platform/rtl/format_settings.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

struct TShortenCase {
    const char* Name;
    QString Path;
    int MaxLen;
    QString Expected;
};

class ShortenPathTable : public ::testing::TestWithParam<TShortenCase> {};

TEST_P(ShortenPathTable, Shortens) {
    const TShortenCase& c = GetParam();
    EXPECT_EQ(ShortenPath(c.Path, c.MaxLen), c.Expected);
}

// "/data/projects/2013/test/file.pri" has 33 characters.
INSTANTIATE_TEST_SUITE_P(
    FileUtils, ShortenPathTable,
    ::testing::Values(
        TShortenCase{"none_stays", QStringLiteral("<none>"), 2, QStringLiteral("<none>")},
        TShortenCase{"fits", QStringLiteral("/data/projects/2013/test/file.pri"), 33,
                     QStringLiteral("/data/projects/2013/test/file.pri")},
        TShortenCase{"expanded_before_measuring", QStringLiteral("/data/./projects/../x/file.pri"),
                     40, QStringLiteral("/data/x/file.pri")},
        TShortenCase{"innermost_folder_first", QStringLiteral("/data/projects/2013/test/file.pri"),
                     31, QStringLiteral("/data/projects/2013/../file.pri")},
        TShortenCase{"two_innermost_folders", QStringLiteral("/data/projects/2013/test/file.pri"),
                     30, QStringLiteral("/data/projects/../../file.pri")},
        TShortenCase{"all_folders_collapse", QStringLiteral("/data/projects/2013/test/file.pri"),
                     16, QStringLiteral("/.../file.pri")},
        // One folder only: it must not simply vanish (that would show /file.pri).
        TShortenCase{"single_folder_collapses", QStringLiteral("/averyveryverylongfolder/file.pri"),
                     10, QStringLiteral("/.../file.pri")},
        TShortenCase{"file_in_root", QStringLiteral("/averyveryverylongfilename.pri"), 10,
                     QStringLiteral("/averyveryverylongfilename.pri")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FileUtils, ShortenPathExpandsRelativeNames) {
    const QString expected = QDir::currentPath() + "/rel.pri";
    EXPECT_EQ(ShortenPath(QStringLiteral("rel.pri"), 1000), expected);
}

TEST(FileUtils, ChangeFileExtReplacesTheLastExtensionOfTheName) {
    const struct {
        QString Name, Ext, Expected;
    } cases[] = {
        {"/data/run.v2/test.pri", ".plk.txt", "/data/run.v2/test.plk.txt"},
        {"/data/run.v2/test", ".trf", "/data/run.v2/test.trf"},
        {"/data/test.tra.tra", ".txs", "/data/test.tra.txs"},
        // A name that ends in its dot has an empty extension: the dot goes.
        {"/data/test.", ".txt", "/data/test.txt"},
        {"/data/.tra", ".trf", "/data/.trf"},
        {"test.pri", "", "test"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.Name, c.Ext), c.Expected) << qPrintable(c.Name);
}

struct TByteSizeCase {
    const char* Name;
    int64_t Size;
    const char* Unit;
    int64_t Divisor;
    QString Comma; // thousands ",", decimal "."
    QString Point; // thousands ".", decimal ","
};

TEST(FileUtils, FormatByteSizeTable) {
    const int64_t KB = 1024, MB = KB * KB, GB = MB * KB, TB = GB * KB;
    const TByteSizeCase cases[] = {
        {"zero", 0, "B", 1, "0 B", "0 B"},
        {"below_a_kilobyte", 1023, "B", 1, "1,023 B", "1.023 B"},
        {"one_kilobyte", 1024, "KB", KB, "1 KB", "1 KB"},
        {"two_kilobytes", 2048, "KB", KB, "2 KB", "2 KB"},
        {"last_kilobyte_value", 1024000 - 1, "KB", KB, "1,000 KB", "1.000 KB"},
        {"first_megabyte_value", 1024000, "MB", MB, "1.0 MB", "1,0 MB"},
        {"five_megabytes", 5242880, "MB", MB, "5.0 MB", "5,0 MB"},
        {"gigabyte_and_a_half", GB + GB / 2, "GB", GB, "1.50 GB", "1,50 GB"},
        {"first_terabyte_value", 1000 * GB, "TB", TB, "0.98 TB", "0,98 TB"},
        {"many_terabytes", 2048 * TB, "TB", TB, "2,048.00 TB", "2.048,00 TB"},
    };
    rtl::TFormatSettings comma = rtl::TFormatSettings::Invariant();
    rtl::TFormatSettings point = comma;
    point.ThousandSeparator = u'.';
    point.DecimalSeparator = u',';
    for (const TByteSizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int64_t divisor = 0;
        EXPECT_EQ(ByteSizeUnit(c.Size, divisor), QString::fromLatin1(c.Unit));
        EXPECT_EQ(divisor, c.Divisor);
        {
            rtl::TScopedUserFormatSettings user(comma);
            EXPECT_EQ(FormatByteSize(c.Size), c.Comma);
        }
        {
            rtl::TScopedUserFormatSettings user(point);
            EXPECT_EQ(FormatByteSize(c.Size), c.Point);
        }
    }
}

TEST(FileUtils, SamePathIsCanonicalAndCaseSensitive) {
    const QString dir = test::FreshDir();
    QDir().mkpath(dir + "/Data");
    QFile(dir + "/Data/A.PRI").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir + "/Data", dir + "/link"));

    EXPECT_TRUE(SamePath(dir + "/Data/A.PRI", dir + "/Data/./../Data/A.PRI"));
    EXPECT_TRUE(SamePath(dir + "/Data/A.PRI", dir + "/link/A.PRI")) << "symbolic links resolved";
    EXPECT_FALSE(SamePath(dir + "/Data/A.PRI", dir + "/data/a.pri"))
        << "Linux file names keep their case";
    EXPECT_TRUE(SamePath(dir + "/link/new.pri", dir + "/Data/new.pri")) << "a file not yet there";
    EXPECT_EQ(NormalizedPath(dir + "/link/*.pri"),
              QFileInfo(dir + "/Data").canonicalFilePath() + "/*.pri");
}

TEST(FileUtils, SameFileSeesLinksAndNewNames) {
    const QString dir = test::FreshDir();
    QDir().mkpath(dir + "/Data");
    QFile(dir + "/Data/rec.pri").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir + "/Data", dir + "/link"));
    ASSERT_EQ(::link(QFile::encodeName(dir + "/Data/rec.pri").constData(),
                     QFile::encodeName(dir + "/Data/hard.dat").constData()),
              0);

    EXPECT_TRUE(SameFile(dir + "/Data/rec.pri", dir + "/link/rec.pri")) << "symbolic link";
    EXPECT_TRUE(SameFile(dir + "/Data/rec.pri", dir + "/Data/hard.dat")) << "hard link: same inode";
    EXPECT_TRUE(SameFile(dir + "/Data/new.dat", dir + "/link/new.dat")) << "a file not yet there";
    EXPECT_FALSE(SameFile(dir + "/Data/rec.pri", dir + "/Data/rec.dat"));
    EXPECT_FALSE(SameFile(dir + "/Data/rec.pri", QString()));
}

TEST(FileUtils, TemporaryFiles) {
    const QString dir = test::FreshDir();
    const QString name = GetTempFileNameIn(dir, QStringLiteral("kvx"));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(name.startsWith(dir + "/kvx"));
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_EQ(QFileInfo(name).size(), 0);
    EXPECT_NE(GetTempFileNameIn(dir, QStringLiteral("kvx")), name);
    EXPECT_TRUE(GetTempFileNameIn(QString(), QStringLiteral("kvx")).startsWith(GetTempFolder()));
    EXPECT_TRUE(GetTempFolder().endsWith(u'/'));
    EXPECT_TRUE(GetTempFileNameIn(dir + "/missing", QStringLiteral("kvx")).isEmpty());

    QString tempName;
    const int fd = CreateTempFile(dir, QStringLiteral("del"), tempName);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(tempName.startsWith(dir + "/del"));
    EXPECT_FALSE(QFileInfo::exists(tempName)) << "gone by name; the descriptor keeps the data";
    THandleStream stream(fd, true);
    EXPECT_EQ(stream.Write("abc", 3), 3);
    EXPECT_EQ(stream.Size(), 3);
}

TEST(FileUtils, SharedStreams) {
    const QString dir = test::FreshDir();
    EXPECT_EQ(OpenFileStreamShared(dir + "/missing", false), nullptr);
    EXPECT_EQ(OpenFileStreamShared(dir, false), nullptr) << "a folder is no file";
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
    EXPECT_EQ(OpenFileStreamShared(dir + "/fifo", false), nullptr)
        << "a FIFO neither blocks nor opens";

    std::unique_ptr<THandleStream> writer = OpenFileStreamReadWrite(dir + "/rw.bin", true);
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(dynamic_cast<TFileStream*>(writer.get()), nullptr);
    writer->WriteBuffer("hello", 5);

    std::unique_ptr<THandleStream> reader = OpenFileStreamShared(dir + "/rw.bin", false);
    ASSERT_NE(reader, nullptr) << "readers that share writing come in";
    char text[5];
    reader->ReadBuffer(text, 5);
    EXPECT_EQ(QByteArray(text, 5), QByteArray("hello"));
    EXPECT_EQ(OpenFileStreamReadWrite(dir + "/rw.bin", false), nullptr)
        << "the first denies writing";

    TFile exclusive(dir + "/ex.bin");
    ASSERT_TRUE(exclusive.OpenCreate());
    exclusive.Close();
    ASSERT_TRUE(exclusive.OpenRead(fsNone));
    EXPECT_EQ(OpenFileStreamShared(dir + "/ex.bin", true), nullptr);
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The old file is replaced only by a whole new one, which keeps its mode; a
// writer that fails (reported, never as error 0), or an old file the user
// marked read-only, leaves it as it was; no temporary file is left behind
// either way.
TEST(FileUtils, ReplaceFileWithKeepsTheOldFileUnlessAllWasWritten) {
    const QString dir = test::FreshDir();
    const QString name = dir + "/entry.klc";
    auto writes = [](const QByteArray& Data, bool Result) {
        return [Data, Result](TFile& Out) { return Out.WriteString(Data) && Result; };
    };
    int error = -1;
    ASSERT_TRUE(ReplaceFileWith(name, writes("first", true), &error));
    EXPECT_EQ(error, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0600), 0);

    EXPECT_FALSE(ReplaceFileWith(name, writes("half", false), &error));
    EXPECT_EQ(error, EIO) << "a writer that failed without a reason is still a failure";
    EXPECT_EQ(Contents(name), QByteArray("first"));

    ASSERT_TRUE(ReplaceFileWith(name, writes("second", true), &error));
    EXPECT_EQ(Contents(name), QByteArray("second"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0400), 0);
    EXPECT_FALSE(ReplaceFileWith(name, writes("third", true), &error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(Contents(name), QByteArray("second"));
    EXPECT_EQ(FilesIn(dir), QStringList{"entry.klc"});
}

// Somebody who may write the folder swaps the temporary name for a link to a
// file of the user's while the writer runs: the data goes into the file that
// was made, never through the link, and the link is not renamed into place.
TEST(FileUtils, ReplaceFileWithWritesNothingThroughASwappedTemporaryName) {
    const QString dir = test::FreshDir();
    const QString name = dir + "/entry.scf";
    const QString important = test::FreshDir() + "/important.txt";
    {
        QFile f(important);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("important");
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old entry");
    }
    int error = 0;
    const bool replaced = ReplaceFileWith(
        name,
        [&](TFile& Out) {
            const QByteArray temp = QFile::encodeName(Out.FileName());
            EXPECT_TRUE(QFileInfo(Out.FileName()).absolutePath() == dir);
            if (::unlink(temp.constData()) != 0 ||
                ::symlink(QFile::encodeName(important).constData(), temp.constData()) != 0)
                ADD_FAILURE() << "cannot swap the temporary name";
            return Out.WriteString(QByteArray("new entry"));
        },
        &error);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(Contents(important), QByteArray("important"));
    EXPECT_EQ(Contents(name), QByteArray("old entry"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
}

// A writer that throws half-way: its exception is passed on, the old file
// stays and no temporary file is left.
TEST(FileUtils, ReplaceFileWithRemovesTheTemporaryFileOfAWriterThatThrows) {
    const QString dir = test::FreshDir();
    const QString name = dir + "/entry.klc";
    ASSERT_TRUE(WriteWholeFile(name, "old entry"));
    EXPECT_THROW(ReplaceFileWith(name,
                                 [](TFile& Out) -> bool {
                                     Out.WriteString(QByteArray("half"));
                                     throw std::runtime_error("the writer broke");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(Contents(name), QByteArray("old entry"));
    EXPECT_EQ(FilesIn(dir), QStringList{"entry.klc"});
}

// The other writers of the file layer: a whole file and a copy replace a link
// under the name (its target keeps its data), a copy keeps the source's
// permission bits, and a read-write stream refuses a link instead of
// following it.
TEST(FileUtils, WholeFilesCopiesAndStreamsNeverWriteThroughALink) {
    const QString dir = test::FreshDir();
    const QString important = test::FreshDir() + "/important.txt";
    ASSERT_TRUE(WriteWholeFile(important, "important"));
    for (const QString& name : {dir + "/whole.txt", dir + "/copy.txt", dir + "/stream.bin"})
        ASSERT_TRUE(QFile::link(important, name));

    EXPECT_TRUE(WriteWholeFile(dir + "/whole.txt", "whole"));
    const QString source = dir + "/source.sh";
    ASSERT_TRUE(WriteWholeFile(source, "#!/bin/sh\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0750), 0);
    int error = -1;
    EXPECT_TRUE(CopyFileTo(source, dir + "/copy.txt", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(OpenFileStreamReadWrite(dir + "/stream.bin", true), nullptr);

    EXPECT_EQ(Contents(important), QByteArray("important"));
    EXPECT_EQ(Contents(dir + "/whole.txt"), QByteArray("whole"));
    EXPECT_EQ(Contents(dir + "/copy.txt"), QByteArray("#!/bin/sh\n"));
    EXPECT_FALSE(QFileInfo(dir + "/copy.txt").isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/copy.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_TRUE(QFileInfo(dir + "/stream.bin").isSymLink());
    EXPECT_FALSE(CopyFileTo(dir + "/missing", dir + "/none", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(dir + "/none"));
}

TEST(FileUtils, TempFileListIsDeleted) {
    const QString dir = test::FreshDir();
    const QString a = dir + "/a.tmp";
    QFile(a).open(QIODevice::WriteOnly);
    AddTempFile(a);
    AddTempFile(dir + "/never-created.tmp");
    EXPECT_EQ(TempFiles().size(), 2);
    DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST(FileUtils, TempFileListIsDeletedAtExit) {
    const QString path = test::FreshDir() + "/left.tmp";
    QFile(path).open(QIODevice::WriteOnly);
    QProcess helper;
    helper.start(QStringLiteral(KORVEX_FILES_HOLDER), {QStringLiteral("temp"), path});
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(path)) << "a program that ends normally leaves no listed file";
}

} // namespace
} // namespace korvex
