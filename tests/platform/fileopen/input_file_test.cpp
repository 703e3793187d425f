// Every input is opened the one way: without blocking, and taken only when it
// is a regular file, with a bound on what is read. A FIFO, a device or a folder
// under an input's name is refused at once, also by the readers of the layers
// below lib/files that open through it (the word processor's .docx reader).

#include "platform/fileopen/input_file.h"

#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_error.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace korvex {
namespace {

QString WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return Path;
}

TEST(InputFile, OnlyARegularFileIsReadAndNothingBlocks) {
    const QString dir = test::FreshDir();
    const QString fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* Name;
        QString File;
        int64_t MaxBytes;
        int Error;
        QByteArray Bytes;
    } rows[] = {
        {"a regular file", WriteFile(dir + "/a.txt", "twelve bytes"), 12, 0, "twelve bytes"},
        {"a file larger than the bound", dir + "/a.txt", 11, EFBIG, QByteArray()},
        {"an empty file", WriteFile(dir + "/empty.txt", QByteArray()), 10, 0, QByteArray()},
        {"a FIFO without a writer", fifo, 1024, kErrorNotRegularFile, QByteArray()},
        {"a device", QStringLiteral("/dev/zero"), 1024, kErrorNotRegularFile, QByteArray()},
        {"a folder", dir, 1024, EISDIR, QByteArray()},
        {"no file", dir + "/missing", 1024, ENOENT, QByteArray()},
        {"no name", QString(), 1024, ENOENT, QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray bytes("left over");
        EXPECT_EQ(ReadInputFile(row.File, row.MaxBytes, bytes), row.Error);
        EXPECT_EQ(bytes, row.Bytes);
    }
    EXPECT_EQ(InputRefusalText(fifo, kErrorNotRegularFile), fifo + " is not a regular file.");
    EXPECT_EQ(InputRefusalText(dir + "/missing", ENOENT),
              dir + "/missing: No such file or directory.");
    EXPECT_TRUE(InputRefusalText(fifo, 0).isEmpty());
}

// A file whose size the system does not tell is read to its end.
TEST(InputFile, AFileOfTheSystemThatTellsNoSizeIsReadWhole) {
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    QByteArray bytes;
    ASSERT_EQ(ReadInputFile(QStringLiteral("/proc/self/status"), 1024 * 1024, bytes), 0);
    EXPECT_TRUE(bytes.startsWith("Name:"));
    EXPECT_TRUE(bytes.contains("\nPid:"));
}

TEST(InputFile, TheDocumentReaderRefusesAFifoAtOnce) {
    const QString fifo = test::FreshDir() + "/config.docx";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        TDocxPackage::FromFile(fifo);
        ADD_FAILURE() << "a FIFO was read as a document";
    } catch (const EWordError& e) {
        EXPECT_EQ(e.Kind(), EWordError::TKind::NotRegularFile);
        EXPECT_EQ(e.Message(), fifo + " is not a regular file.");
    }
}

} // namespace
} // namespace korvex
