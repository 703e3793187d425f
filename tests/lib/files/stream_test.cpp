#include "lib/files/memory_read_stream.h"
#include "lib/files/memory_stream.h"
#include "lib/files/scrambler.h"
#include "lib/files/stream_utils.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

QByteArray Content(TCustomMemoryStream& s) {
    return QByteArray(static_cast<const char*>(s.Memory()), qsizetype(s.Size()));
}

// A stream that is neither a memory stream nor a file, for the buffered copy.
class TPlainStream : public TStream {
public:
    explicit TPlainStream(QByteArray data) : FData(std::move(data)) {}
    int64_t Read(void* Buffer, int64_t Count) override { return FMemory.Read(Buffer, Count); }
    int64_t Write(const void* Buffer, int64_t Count) override { return FMemory.Write(Buffer, Count); }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FMemory.Seek(Offset, Origin); }
    QByteArray Data() { return FMemory.DataString(); }

private:
    QByteArray FData;
    TRawByteStringStream FMemory{FData};
};

TEST(MemoryReadStream, WritesInPlaceAndNeverGrows) {
    uint8_t buffer[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    TMemoryReadStream stream(buffer, 8);
    EXPECT_EQ(stream.Size(), 8);
    const uint8_t ten[10] = {};
    try {
        stream.Write(ten, 10);
        FAIL() << "10 bytes do not fit into 8";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Out of memory while expanding memory stream"));
    }
    EXPECT_EQ(stream.Position(), 0);

    stream.SetPosition(2);
    const uint8_t four[4] = {0xA, 0xB, 0xC, 0xD};
    EXPECT_EQ(stream.Write(four, 4), 4);
    EXPECT_EQ(stream.Position(), 6);
    const uint8_t expected[8] = {0, 1, 0xA, 0xB, 0xC, 0xD, 6, 7};
    EXPECT_TRUE(std::equal(buffer, buffer + 8, expected));

    EXPECT_EQ(stream.Write(four, 0), 0);
    EXPECT_EQ(stream.Write(four, -1), 0);
    EXPECT_EQ(stream.Seek(-1, soBeginning), -1) << "no negative position";
    EXPECT_EQ(StreamMemoryAt(stream, 4), nullptr) << "cannot grow";
    stream.SetPosition(4);
    EXPECT_EQ(StreamMemoryAt(stream, 4), buffer + 4);
}

TEST(RawByteStringStream, DataStringFollowsTheWrites) {
    TRawByteStringStream empty;
    empty.WriteBuffer("12345", 5);
    EXPECT_EQ(empty.DataString().size(), 5);
    EXPECT_EQ(empty.DataString(), QByteArray("12345"));

    TRawByteStringStream stream(QByteArray("abc"));
    char text[3];
    stream.ReadBuffer(text, 3);
    EXPECT_EQ(QByteArray(text, 3), QByteArray("abc"));
    const QByteArray before = stream.DataString();
    stream.SetPosition(0);
    stream.WriteBuffer("X", 1);
    EXPECT_EQ(before, QByteArray("abc")) << "a string taken before is its own";
    EXPECT_EQ(stream.DataString(), QByteArray("Xbc"));
    stream.SetSize(1);
    EXPECT_EQ(stream.DataString(), QByteArray("X"));
}

TEST(MemoryStream, GapsAndGrowthReadAsZeros) {
    TMemoryStream stream;
    stream.SetPosition(3);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(Content(stream), QByteArray("\0\0\0z", 4));
    stream.SetSize(6);
    EXPECT_EQ(Content(stream), QByteArray("\0\0\0z\0\0", 6));
    EXPECT_TRUE(SetStreamSizeKeepPosition(stream, 2));
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(stream.Size(), 2);

    char* at = static_cast<char*>(StreamMemoryAt(stream, 10));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(stream.Size(), 14);
    EXPECT_EQ(at, static_cast<char*>(stream.Memory()) + 4);

    TPlainStream plain(QByteArray("x"));
    EXPECT_EQ(StreamMemoryAt(plain, 1), nullptr);
    EXPECT_FALSE(SetStreamSizeKeepPosition(plain, 5)) << "the plain stream has no size to set";
}

TEST(CopyStreamData, CountZeroFromAFileInTheMiddleCopiesTheWholeFile) {
    const QString path = test::FreshDir() + "/whole.bin";
    ASSERT_TRUE(SaveStringToFile(path, QByteArray("0123456789")));
    std::unique_ptr<TFileStream> file = TFileStream::Open(path, fmOpenRead);
    ASSERT_NE(file, nullptr);
    file->SetPosition(5);
    TMemoryStream memory;
    EXPECT_EQ(CopyStreamData(*file, memory, 0), 10);
    EXPECT_EQ(Content(memory), QByteArray("0123456789"));

    file->SetPosition(5);
    TPlainStream plain{QByteArray()};
    EXPECT_EQ(CopyStreamData(*file, plain, 0), 10) << "buffered copy";
    EXPECT_EQ(plain.Data(), QByteArray("0123456789"));
    EXPECT_EQ(ReadStreamToString(*file), QByteArray("0123456789"));
}

TEST(CopyStreamData, MemorySourceAndDestination) {
    TRawByteStringStream source(QByteArray("abcdef"));
    source.SetPosition(4);
    TPlainStream plain{QByteArray()};
    EXPECT_EQ(CopyStreamData(source, plain, 10), 2) << "at most what is left";
    EXPECT_EQ(source.Position(), 6);
    EXPECT_EQ(CopyStreamData(source, plain, 1), 0);

    // Into a memory stream: read straight into its block, which then ends
    // behind the copy.
    TMemoryStream dest;
    dest.WriteBuffer("0123456789", 10);
    dest.SetPosition(2);
    TPlainStream from(QByteArray("XYZ"));
    EXPECT_EQ(CopyStreamData(from, dest, 3), 3);
    EXPECT_EQ(dest.Position(), 5);
    EXPECT_EQ(Content(dest), QByteArray("01XYZ"));

    // A short source: the growth that was not filled is cut off again.
    TPlainStream shortSource(QByteArray("ab"));
    EXPECT_EQ(CopyStreamData(shortSource, dest, 5), 2);
    EXPECT_EQ(Content(dest), QByteArray("01XYZab"));
}

TEST(Base64, MimeLineLayout) {
    struct TCase {
        const char* Name;
        int Bytes;
        QList<int> LineLengths; // each line ends with CR LF except a last short one
        int Tail;
    };
    const TCase cases[] = {
        {"empty", 0, {}, 0},
        {"three_bytes", 3, {}, 4},
        {"one_full_line", 57, {76}, 0},
        {"two_full_lines", 114, {76, 76}, 0},
        {"line_and_a_bit", 58, {76}, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray data;
        for (int i = 0; i < c.Bytes; ++i)
            data.append(char(i * 7));
        TRawByteStringStream stream(data);
        const QByteArray text = EncodeBase64Stream(stream);
        QByteArray expected;
        qsizetype at = 0;
        const QByteArray plain = data.toBase64();
        for (int n : c.LineLengths) {
            expected += plain.mid(at, n) + "\r\n";
            at += n;
        }
        expected += plain.mid(at);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(plain.size() - at, c.Tail);
        EXPECT_EQ(DecodeBase64String(text), data);
    }
}

TEST(Base64, FromThePositionAndStrictDecoding) {
    TRawByteStringStream stream(QByteArray("xxabc"));
    stream.SetPosition(2);
    EXPECT_EQ(EncodeBase64Stream(stream), QByteArray("YWJj"));
    EXPECT_EQ(DecodeBase64String("YW\r\nJj"), QByteArray("abc"));
    EXPECT_EQ(DecodeBase64String("YW*Jj"), QByteArray()) << "no partial result from bad text";
}

TEST(Scrambler, RestoresWithTheSameKey) {
    QByteArray text("The quick brown fox jumps over the lazy dog");
    const QByteArray original = text;
    ScrambleString(text, 0x1234);
    EXPECT_NE(text, original);
    EXPECT_NE(UnscrambleString(text, 0x1235), original);
    EXPECT_EQ(UnscrambleString(text, 0x1234), original);
    ScrambleBuffer(text.data(), text.size(), 7);
    UnscrambleBuffer(text.data(), text.size(), 7);
    EXPECT_EQ(UnscrambleString(text, 0x1234), original);
}

TEST(StreamUtils, SaveStringToFile) {
    const QString dir = test::FreshDir();
    EXPECT_TRUE(SaveStringToFile(dir + "/a.txt", QByteArray("first, longer")));
    EXPECT_TRUE(SaveStringToFile(dir + "/a.txt", QByteArray("second")));
    QFile f(dir + "/a.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second")) << "created anew";
    EXPECT_FALSE(SaveStringToFile(dir + "/missing/a.txt", QByteArray("x")));
}

} // namespace
} // namespace korvex
