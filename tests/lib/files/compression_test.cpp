#include "lib/files/compression_stream.h"
#include "lib/files/memory_stream.h"
#include "lib/files/stream_utils.h"

#include "platform/rtl/binary.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <zlib.h>

namespace korvex {
namespace {

// Text that compresses, with some variety so that deflate has work to do.
QByteArray SampleData(int size) {
    QByteArray data;
    data.reserve(size);
    uint32_t x = 12345;
    while (data.size() < size) {
        x = x * 1103515245u + 12345u;
        data.append((x >> 28) < 12 ? char('a' + (x >> 24) % 8) : char(x >> 16));
    }
    return data;
}

// Runs the system's gzip with Args on Input; its standard output.
QByteArray RunGzip(const QStringList& Args, const QByteArray& Input, int* ExitCode = nullptr) {
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), Args);
    EXPECT_TRUE(gzip.waitForStarted(10000)) << "gzip must be installed";
    gzip.write(Input);
    gzip.closeWriteChannel();
    EXPECT_TRUE(gzip.waitForFinished(30000));
    if (ExitCode)
        *ExitCode = gzip.exitCode();
    return gzip.readAllStandardOutput();
}

// A zlib stream (RFC 1950) re-wrapped as a gzip member around the same deflate
// data, so that the gzip command can check our zlib output.
QByteArray ZlibToGzip(const QByteArray& Zlib, const QByteArray& Original) {
    QByteArray gz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    gz += Zlib.mid(2, Zlib.size() - 6); // without the 2-byte header and the Adler-32
    uint8_t trailer[8];
    rtl::PutU32(trailer, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(Original.constData()), uInt(Original.size()))));
    rtl::PutU32(trailer + 4, uint32_t(Original.size()));
    gz.append(reinterpret_cast<const char*>(trailer), 8);
    return gz;
}

TEST(Compression, GzipCommandInflatesOurGzipStream) {
    const QByteArray data = SampleData(200000);
    TRawByteStringStream source(data);
    TRawByteStringStream packed;
    // 2013-05-17 12:00:00 is Unix time 1368792000.
    CompressStream(source, packed, 2, 41411.5, QStringLiteral("messung-ä.xml"), true);
    const QByteArray gz = packed.DataString();

    ASSERT_GE(gz.size(), 10);
    const auto* h = reinterpret_cast<const uint8_t*>(gz.constData());
    EXPECT_EQ(h[0], 0x1f);
    EXPECT_EQ(h[1], 0x8b);
    EXPECT_EQ(h[3] & 0x08, 0x08) << "name field present";
    EXPECT_EQ(rtl::GetU32(h + 4), 1368792000u);
    EXPECT_EQ(QByteArray(gz.constData() + 10), QStringLiteral("messung-ä.xml").toUtf8());

    int exitCode = -1;
    EXPECT_EQ(RunGzip({QStringLiteral("-dc")}, gz, &exitCode), data);
    EXPECT_EQ(exitCode, 0);
}

TEST(Compression, GzipCommandInflatesOurZlibData) {
    const QByteArray data = SampleData(100000);
    const QByteArray zlib = CompressString(data, 2);
    ASSERT_GE(zlib.size(), 6);
    EXPECT_EQ(uint8_t(zlib[0]), 0x78) << "zlib header";
    int exitCode = -1;
    EXPECT_EQ(RunGzip({QStringLiteral("-dc")}, ZlibToGzip(zlib, data), &exitCode), data);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(DecompressString(zlib), data);
}

TEST(Compression, WeInflateTheGzipCommandsOutput) {
    const QByteArray data = SampleData(300000);
    const QByteArray gz = RunGzip({QStringLiteral("-c"), QStringLiteral("-9")}, data);
    ASSERT_GT(gz.size(), 18);
    EXPECT_EQ(DecompressString(gz), data);

    // Through a file and the stream operations; Count 0 copies a
    // decompression stream to its end.
    const QString path = test::FreshDir() + "/data.gz";
    ASSERT_TRUE(SaveStringToFile(path, gz));
    std::unique_ptr<TFileStream> file = TFileStream::Open(path, fmOpenRead);
    ASSERT_NE(file, nullptr);
    TMemoryStream viaDecompress;
    DecompressStream(*file, viaDecompress);
    EXPECT_EQ(viaDecompress.Size(), data.size());

    file->SetPosition(0);
    TDecompressionStream inflater(*file);
    TRawByteStringStream copy;
    EXPECT_EQ(CopyStreamData(inflater, copy, 0), data.size());
    EXPECT_EQ(copy.DataString(), data);
    EXPECT_EQ(file->Position(), gz.size()) << "the source stands right behind the compressed data";
}

TEST(Compression, BadInputGivesNothing) {
    const QByteArray data = SampleData(5000);
    const QByteArray zlib = CompressString(data, 6);
    QByteArray corrupt = zlib;
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    const QByteArray zeros(1 << 20, '\0');
    const QByteArray bomb = CompressString(zeros, 9);
    struct TCase {
        const char* Name;
        QByteArray Text;
        int64_t MaxSize;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {"arbitrary_bytes", QByteArray("this is not compressed"), kDefaultMaxInflatedSize, {}},
        {"empty", QByteArray(), kDefaultMaxInflatedSize, {}},
        {"truncated", zlib.left(zlib.size() - 10), kDefaultMaxInflatedSize, {}},
        {"corrupt", corrupt, kDefaultMaxInflatedSize, {}},
        {"over_the_size_limit", bomb, (1 << 20) - 1, {}},
        {"at_the_size_limit", bomb, 1 << 20, zeros},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecompressString(c.Text, c.MaxSize), c.Expected);
    }

    TRawByteStringStream source(zlib.left(zlib.size() - 10));
    TMemoryStream dest;
    EXPECT_THROW(DecompressStream(source, dest), EStreamError) << "stream operations raise";
}

TEST(Compression, ProgressAndEmptySource) {
    std::vector<std::pair<int, int>> calls;
    auto record = [](void* user, TStream*, int phase, int percent) {
        static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(phase, percent);
    };
    TRawByteStringStream source(SampleData(200000));
    TRawByteStringStream packed(QByteArray("old content that is longer than nothing"));
    packed.SetPosition(0);
    CompressStream(source, packed, 2, 0, QString(), true, record, &calls);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 0));
    EXPECT_EQ(calls.back(), std::make_pair(2, 100));
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(1, 100));
    const QByteArray gz = packed.DataString();
    EXPECT_EQ(rtl::GetU32(reinterpret_cast<const uint8_t*>(gz.constData()) + 4), 0u) << "no time";
    EXPECT_EQ(DecompressString(gz), SampleData(200000)) << "Dest was cut to what was written";

    TRawByteStringStream empty;
    TRawByteStringStream untouched(QByteArray("keep"));
    CompressStream(empty, untouched, 2, 0, QString(), false);
    EXPECT_EQ(untouched.DataString(), QByteArray("keep"));
    EXPECT_EQ(CompressString(QByteArray(), 2), QByteArray());
}

} // namespace
} // namespace korvex
