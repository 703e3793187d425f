#include "diagram/store/temp_stream.h"
#include "platform/rtl/binary.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace korvex {
namespace {

// A 2-D point record as the scatter store keeps it: Index, DSetNo, X, Y.
struct TPoint {
    int32_t Index;
    int32_t DSetNo;
    float X;
    float Y;
};

std::vector<uint8_t> Records(const std::vector<TPoint>& points) {
    std::vector<uint8_t> bytes(points.size() * 16);
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t* p = bytes.data() + 16 * i;
        rtl::PutI32(p, points[i].Index);
        rtl::PutI32(p + 4, points[i].DSetNo);
        rtl::PutF32(p + 8, points[i].X);
        rtl::PutF32(p + 12, points[i].Y);
    }
    return bytes;
}

std::vector<TPoint> Keyed(const std::vector<int32_t>& keys) {
    std::vector<TPoint> points;
    for (size_t i = 0; i < keys.size(); ++i)
        points.push_back({keys[i], int32_t(i + 1), float(i), -float(i)});
    return points;
}

int32_t Key(const uint8_t* record) {
    return rtl::GetI32(record);
}
int32_t SetNo(const uint8_t* record) {
    return rtl::GetI32(record + 4);
}

void Fill(TTempStream& store, const std::vector<int32_t>& keys) {
    const std::vector<uint8_t> bytes = Records(Keyed(keys));
    ASSERT_TRUE(store.Write(bytes.data(), int32_t(keys.size())));
}

TEST(TempStream, ReadsBackWhatWasWrittenWithoutAFlush) {
    for (int cache : {-1, 0, 100, 8192}) {
        SCOPED_TRACE(cache);
        TTempStream store(16, cache);
        std::vector<int32_t> keys;
        for (int i = 0; i < 10; ++i)
            keys.push_back(i * 10);
        Fill(store, keys);
        EXPECT_EQ(store.Count(), 10);
        EXPECT_EQ(store.SetsToRead(), 10);

        uint8_t record[16];
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(store.Read(record, 1)) << i;
            EXPECT_EQ(Key(record), i * 10);
        }
        EXPECT_EQ(store.SetsToRead(), 0);
        EXPECT_FALSE(store.Read(record, 1));
        EXPECT_EQ(store.ReadIndex(), 10) << "a failed read leaves the index";
    }
}

TEST(TempStream, ManyRecordsAcrossCacheWindows) {
    // 20-byte records do not divide the 128 KiB write cache: records are cut
    // at every flush and must still come back whole.
    TTempStream store(20, 8192);
    constexpr int kCount = 30000;
    std::vector<uint8_t> record(20);
    for (int i = 0; i < kCount; ++i) {
        rtl::PutI32(record.data(), i);
        rtl::PutI32(record.data() + 16, -i);
        ASSERT_TRUE(store.Write(record.data(), 1));
    }
    std::vector<uint8_t> all(size_t(kCount) * 20);
    ASSERT_TRUE(store.Read(all.data(), kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(rtl::GetI32(all.data() + 20 * i), i);
        ASSERT_EQ(rtl::GetI32(all.data() + 20 * i + 16), -i);
    }
}

TEST(TempStream, ReadIndexPastTheData) {
    TTempStream store(16, 8192);
    Fill(store, {1, 2, 3});
    EXPECT_TRUE(store.SetReadIndex(store.Count() + 5));
    uint8_t record[16];
    EXPECT_FALSE(store.Read(record, 1));
    EXPECT_EQ(store.ReadIndex(), 8) << "stays where the seek put it";
    EXPECT_FALSE(store.SetReadIndex(-1));
    EXPECT_EQ(store.ReadIndex(), 8);
    ASSERT_TRUE(store.SetReadIndex(1));
    ASSERT_TRUE(store.Read(record, 1));
    EXPECT_EQ(Key(record), 2);
    EXPECT_EQ(store.ReadIndex(), 2);
}

TEST(TempStream, ClearEmptiesTheStore) {
    TTempStream store(16, 0);
    Fill(store, {1, 2, 3});
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.ReadIndex(), 0);
    uint8_t record[16];
    EXPECT_FALSE(store.Read(record, 1));
    Fill(store, {7});
    ASSERT_TRUE(store.Read(record, 1));
    EXPECT_EQ(Key(record), 7);
}

struct FindRow {
    const char* name;
    std::vector<int32_t> keys;
    int32_t wanted;
    bool equalOnly, allowNeg;
    bool found;
    int32_t setNo; // of the record found (1-based position)
};

TEST(TempStream, FastFindIndex) {
    const FindRow rows[] = {
        {"exact", {10, 20, 30}, 20, true, false, true, 2},
        {"exact, first", {10, 20, 30}, 10, true, false, true, 1},
        {"exact, last", {10, 20, 30}, 30, true, false, true, 3},
        {"a negative wanted key stands for its magnitude", {10, 20, 30}, -30, true, false, true, 3},
        {"between: the largest key below", {10, 20, 30}, 25, false, false, true, 2},
        {"between, equal only: not found", {10, 20, 30}, 25, true, false, false, 0},
        {"below all: the first record", {10, 20, 30}, 5, false, false, true, 1},
        {"above all: the last record", {10, 20, 30}, 99, false, false, true, 3},
        {"one record", {10}, 10, true, false, true, 1},
        {"a negative key stepped over", {10, -20, 30}, 20, false, false, true, 1},
        {"a negative key taken for its magnitude", {10, -20, 30}, 20, true, true, true, 2},
        {"a negative key resolved by the forward scan", {10, -15, 20, 30}, 20, true, true, true, 3},
        {"only negative keys: the walk ends", {-10, -20, -30}, 20, false, false, false, 0},
        {"one negative record: the walk ends", {-10}, 10, false, false, false, 0},
    };
    for (const FindRow& r : rows) {
        SCOPED_TRACE(r.name);
        TTempStream store(16, 8192);
        Fill(store, r.keys);
        uint8_t record[16] = {};
        EXPECT_EQ(store.FastFindIndex(r.wanted, 0, r.equalOnly, true, r.allowNeg, record), r.found);
        if (r.found) {
            EXPECT_EQ(SetNo(record), r.setNo);
        }
        EXPECT_EQ(store.ReadIndex(), 0) << "RestorePos";
    }
}

TEST(TempStream, FastFindIndexOnALargeStore) {
    // 1001 records with keys 10, 20, ...; the first record tried (500) has a
    // negative key, which a wide bisection takes for its magnitude.
    std::vector<int32_t> keys;
    for (int i = 0; i < 1001; ++i)
        keys.push_back((i + 1) * 10);
    keys[500] = -keys[500];
    TTempStream store(16, 8192);
    Fill(store, keys);
    uint8_t record[16] = {};
    for (int32_t wanted : {10, 5010, 7770, 10010}) {
        SCOPED_TRACE(wanted);
        ASSERT_TRUE(store.FastFindIndex(wanted, 0, true, false, false, record));
        EXPECT_EQ(SetNo(record), wanted / 10);
        EXPECT_EQ(store.ReadIndex(), wanted / 10) << "reading goes on after the found record";
    }
    ASSERT_TRUE(store.FastFindIndex(7775, 0, false, false, false, record));
    EXPECT_EQ(Key(record), 7770);
}

TEST(TempStream, FastFindIndexFailures) {
    uint8_t record[16] = {};
    TTempStream empty(16, 8192);
    EXPECT_FALSE(empty.FastFindIndex(0, 0, false, true, true, record)) << "empty store";
    EXPECT_FALSE(empty.FastFindIndex(0, 0, false, true, false, record));

    TTempStream store(16, 8192);
    Fill(store, {10, 20, 30});
    ASSERT_TRUE(store.SetReadIndex(2));
    EXPECT_FALSE(store.FastFindIndex(20, 4, true, false, false, record))
        << "word outside the record";
    EXPECT_FALSE(store.FastFindIndex(20, -1, true, false, false, record));
    EXPECT_FALSE(store.FastFindIndex(25, 0, true, false, false, record));
    EXPECT_EQ(store.ReadIndex(), 2) << "nothing found: the read position returns";
    // Word 1 (DSetNo 1, 2, 3) as the key.
    ASSERT_TRUE(store.FastFindIndex(3, 1, true, false, false, record));
    EXPECT_EQ(Key(record), 30);
}

TEST(TempStream, DebugDump) {
    TTempStream store(8, 0);
    std::vector<uint8_t> bytes(16);
    for (int i = 0; i < 4; ++i)
        rtl::PutI32(bytes.data() + 4 * i, i + 1);
    rtl::PutI32(bytes.data() + 12, -4);
    ASSERT_TRUE(store.Write(bytes.data(), 2));
    ASSERT_TRUE(store.SetReadIndex(1));

    const QString path = test::FreshDir() + "/dump.txt";
    ASSERT_TRUE(store.DebugDump(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("         1          2 \r\n"
                                      "         3         -4 \r\n"));
    EXPECT_EQ(store.ReadIndex(), 1) << "the read position is kept";
    EXPECT_FALSE(store.DebugDump(test::FreshDir() + "/no/such/folder/dump.txt"));
}

TEST(TempStream, Assign) {
    TTempStream source(16, 8192);
    std::vector<int32_t> keys;
    for (int i = 0; i < 9000; ++i) // more than one write cache
        keys.push_back(i);
    Fill(source, keys);

    TTempStream copy(16, 100);
    Fill(copy, {99, 98});
    ASSERT_TRUE(copy.Assign(source));
    EXPECT_EQ(copy.Count(), 9000);
    std::vector<uint8_t> all(9000 * 16);
    ASSERT_TRUE(copy.Read(all.data(), 9000));
    EXPECT_EQ(all, Records(Keyed(keys)));
    EXPECT_EQ(source.Count(), 9000);

    TTempStream other(20, 0);
    Fill(source, {1});
    EXPECT_FALSE(other.Assign(source)) << "records of another size";
    EXPECT_EQ(other.Count(), 0);
    EXPECT_TRUE(copy.Assign(copy));
    EXPECT_EQ(copy.Count(), 9000);
}

TEST(TempStream, WithoutATemporaryFileWritesAndReadsFail) {
    // A "temporary folder" that is a plain file: the store is made without a
    // file of its own.
    const QString notAFolder = test::FreshDir() + "/plain";
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    TTempStream store(16, 8192);
    qputenv("TMPDIR", tmp);
    EXPECT_TRUE(store.FileName().isEmpty());

    Fill(store, {10, 20, 30}); // fits into the write cache
    EXPECT_EQ(store.Count(), 3);
    EXPECT_FALSE(store.FlushBuffers());
    uint8_t record[16];
    EXPECT_FALSE(store.Read(record, 1));
    EXPECT_FALSE(store.FastFindIndex(20, 0, false, true, true, record)) << "a failed read";
    const std::vector<uint8_t> many(200000);
    EXPECT_FALSE(store.Write(many.data(), 200000 / 16)) << "the cache must be written out";
    EXPECT_EQ(store.Count(), 3);
}

TEST(TempStream, LeavesNoFileBehind) {
    const QString folder = QDir::tempPath();
    const auto before = QDir(folder).entryList({"~tmp*"}, QDir::Files);
    {
        TTempStream store(16, 0);
        Fill(store, {1, 2, 3});
        ASSERT_TRUE(store.FlushBuffers());
        EXPECT_TRUE(store.FileName().startsWith(folder + "/~tmp"));
        EXPECT_FALSE(QFile::exists(store.FileName())) << "unlinked while in use";
    }
    EXPECT_EQ(QDir(folder).entryList({"~tmp*"}, QDir::Files), before);
}

} // namespace
} // namespace korvex
