#include "diagram/store/read_cache_stream.h"
#include "diagram/store/write_cache_stream.h"
#include "lib/files/memory_stream.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvex {
namespace {

QByteArray Content(TMemoryStream& s) {
    return QByteArray(static_cast<const char*>(s.Memory()), qsizetype(s.Size()));
}

QString WriteFile(const QByteArray& bytes) {
    const QString path = test::FreshDir() + "/data.bin";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray Pattern(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

TEST(WriteCacheStream, SeeksInsideTheWindow) {
    {
        // A forward seek skips bytes that were never written: they are
        // written as zeros, not as what the block held (here the bytes of the
        // first window, which was written out).
        TMemoryStream target;
        TWriteCacheStream cache(target, 16);
        ASSERT_EQ(cache.Write("XXXXXXXX", 8), 8);
        ASSERT_TRUE(cache.Flush());
        ASSERT_EQ(cache.Write("AB", 2), 2);
        EXPECT_EQ(cache.Seek(4, soCurrent), 14);
        ASSERT_EQ(cache.Write("C", 1), 1);
        ASSERT_TRUE(cache.Flush());
        EXPECT_EQ(Content(target), QByteArray("XXXXXXXXAB\0\0\0\0C", 15));
    }
    {
        // Back into the window: the flush writes only the bytes before the
        // new position.
        TMemoryStream t;
        TWriteCacheStream cache(t, 16);
        ASSERT_EQ(cache.Write("0123456789", 10), 10);
        EXPECT_EQ(cache.Seek(4, soBeginning), 4);
        EXPECT_EQ(cache.Position(), 4);
        ASSERT_TRUE(cache.Flush());
        EXPECT_EQ(Content(t), QByteArray("0123"));
    }
    {
        // Back and forward again: what was written stays.
        TMemoryStream t;
        TWriteCacheStream cache(t, 16);
        ASSERT_EQ(cache.Write("0123456789", 10), 10);
        cache.Seek(4, soBeginning);
        cache.Seek(12, soBeginning);
        ASSERT_TRUE(cache.Flush());
        EXPECT_EQ(Content(t), QByteArray("0123456789\0\0", 12));
    }
}

TEST(WriteCacheStream, FlushesWhenFullWhenLeavingTheWindowAndAtTheEnd) {
    TMemoryStream target;
    int before = 0, after = 0;
    {
        TWriteCacheStream cache(target, 16);
        cache.OnBeforeFlush = [&](TWriteCacheStream&, bool&) { ++before; };
        cache.OnAfterFlush = [&](TWriteCacheStream&) { ++after; };
        const QByteArray data = Pattern(40);
        ASSERT_EQ(cache.Write(data.constData(), 40), 40);
        EXPECT_EQ(Content(target), data.left(32)) << "two full caches written out";
        EXPECT_TRUE(cache.IsData());
        EXPECT_EQ(cache.Position(), 40);
        // Outside the window: the cache is written out and restarts there.
        EXPECT_EQ(cache.Seek(100, soBeginning), 100);
        EXPECT_EQ(Content(target), data);
        ASSERT_EQ(cache.Write("Z", 1), 1);
        EXPECT_EQ(cache.Read(nullptr, 1), 0) << "a write cache reads nothing";
    }
    EXPECT_EQ(target.Size(), 101) << "the destructor writes what is left";
    EXPECT_EQ(Content(target).at(100), 'Z');
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 4);
}

TEST(WriteCacheStream, ClearedProcessSkipsOnlyTheAfterFlushEvent) {
    TMemoryStream target;
    TWriteCacheStream cache(target, 16);
    int after = 0;
    cache.OnBeforeFlush = [](TWriteCacheStream&, bool& Process) { Process = false; };
    cache.OnAfterFlush = [&](TWriteCacheStream&) { ++after; };
    cache.Write("abc", 3);
    EXPECT_TRUE(cache.Flush());
    EXPECT_EQ(Content(target), QByteArray("abc"));
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(cache.Flush()) << "an empty cache";
}

TEST(WriteCacheStream, FailingWritesAreReported) {
    // A stream opened for reading only refuses every write.
    const QString path = WriteFile("old");
    auto cache = std::make_unique<TWriteCacheStream>(TFileStream::Open(path, fmOpenRead), 16);
    int after = 0;
    cache->OnAfterFlush = [&](TWriteCacheStream&) { ++after; };
    const QByteArray data = Pattern(20);
    EXPECT_EQ(cache->Write(data.constData(), 20), 16) << "the bytes that did not fit are refused";
    EXPECT_EQ(after, 0) << "an incomplete flush is not announced";
    cache->Write("x", 1);
    EXPECT_FALSE(cache->Flush());

    TWriteCacheStream none(std::unique_ptr<TStream>{}, 4);
    EXPECT_EQ(none.Write("abcdef", 6), 4);
    EXPECT_FALSE(none.Flush());
    EXPECT_EQ(none.Size(), -1);
}

TEST(WriteCacheStream, OpenCreatesTheFileAndResetEmptiesIt) {
    const QString path = test::FreshDir() + "/new.bin";
    auto cache = TWriteCacheStream::Open(path);
    ASSERT_TRUE(cache);
    cache->Write("hello", 5);
    ASSERT_TRUE(cache->Flush());
    EXPECT_EQ(cache->Size(), 5);
    EXPECT_EQ(cache->Seek(-2, soEnd), 3);
    EXPECT_EQ(cache->Seek(-4, soBeginning), -1);
    ASSERT_TRUE(cache->Reset());
    EXPECT_EQ(cache->Size(), 0);
    EXPECT_EQ(cache->Position(), 0);
    EXPECT_EQ(TWriteCacheStream::Open(test::FreshDir() + "/no/such/folder/x.bin"), nullptr);
}

TEST(ReadCacheStream, ReadsLikeThePlainFile) {
    const QByteArray data = Pattern(5000);
    const QString path = WriteFile(data);
    struct Step {
        int64_t seek; // -1: no seek
        int64_t count;
    };
    const Step steps[] = {
        {-1, 10},   {-1, 3000}, {-1, 3000}, // across windows, up to the end
        {100, 50},  {90, 20},               // back inside the window
        {4090, 20}, {10, 5},    {4999, 9},  // elsewhere, and the last byte
        {5000, 1},  {7000, 1},              // at and behind the end
    };
    for (uint32_t size : {16u, 100u, 1024u, 4096u, 131072u}) {
        SCOPED_TRACE(size);
        auto cache = std::make_unique<TReadCacheStream>(TFileStream::Open(path, fmOpenRead), size);
        int64_t position = 0;
        for (const Step& s : steps) {
            if (s.seek >= 0) {
                ASSERT_EQ(cache->Seek(s.seek, soBeginning), s.seek);
                position = s.seek;
            }
            QByteArray got(qsizetype(s.count), '\0');
            const int64_t n = cache->Read(got.data(), s.count);
            const QByteArray expected = data.mid(qsizetype(position), qsizetype(s.count));
            ASSERT_EQ(n, expected.size()) << "at " << position;
            EXPECT_EQ(got.left(qsizetype(n)), expected) << "at " << position;
            position += n;
            EXPECT_EQ(cache->Position(), position);
        }
    }
}

TEST(ReadCacheStream, PositionBehindTheEndInsideAWindowReadsNothing) {
    // Ten bytes, windows of 16: position 13 lies in the first window but
    // behind the data.
    TMemoryStream source;
    source.Write("0123456789", 10);
    TReadCacheStream cache(source, 16);
    EXPECT_EQ(cache.Seek(13, soBeginning), 13);
    char buffer[4] = {};
    EXPECT_EQ(cache.Read(buffer, 4), 0);
    EXPECT_EQ(cache.Seek(-2, soEnd), 8);
    EXPECT_EQ(cache.Read(buffer, 4), 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("89"));
    EXPECT_EQ(cache.Read(buffer, 4), 0);
    EXPECT_EQ(cache.Write("x", 1), 0) << "a read cache writes nothing";
    EXPECT_EQ(cache.Seek(-1, soCurrent), 9);
    EXPECT_EQ(cache.Seek(-20, soCurrent), -1);
}

TEST(ReadCacheStream, OpenReadsTheFileOthersMayWrite) {
    const QString path = WriteFile("shared");
    auto writer = TWriteCacheStream::Open(path);
    ASSERT_TRUE(writer);
    auto cache = TReadCacheStream::Open(path);
    ASSERT_TRUE(cache);
    char buffer[6] = {};
    EXPECT_EQ(cache->Read(buffer, 6), 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("shared"));
    EXPECT_EQ(TReadCacheStream::Open(path + ".missing"), nullptr);
}

} // namespace
} // namespace korvex
