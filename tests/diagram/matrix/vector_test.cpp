#include "diagram/matrix/boolean_vector.h"
#include "diagram/matrix/single_vector.h"
#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <limits>
#include <vector>

namespace korvex {
namespace {

QString WriteFixture(const QByteArray& bytes) {
    const QString path = test::FreshDir() + "/vector.bin";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray Count(int32_t n) {
    QByteArray b(4, '\0');
    rtl::PutI32(reinterpret_cast<uint8_t*>(b.data()), n);
    return b;
}

std::vector<int> Flags(const TBooleanVector& v) {
    std::vector<int> out;
    for (int i = 1; i <= v.Dimensions(); ++i)
        out.push_back(v.Data()[i - 1]);
    return out;
}

std::vector<float> Values(const TSingleVector& v) {
    std::vector<float> out;
    for (int i = 1; i <= v.Dimensions(); ++i)
        out.push_back(v[i]);
    return out;
}

TEST(BooleanVector, WithoutElementsHasNoBlock) {
    for (int n : {0, -3}) {
        SCOPED_TRACE(n);
        TBooleanVector v(n);
        EXPECT_EQ(v.Dimensions(), 0) << "a negative size counts as 0";
        EXPECT_EQ(v.Data(), nullptr);
        v.Clear();
        v.Fill();
        EXPECT_EQ(v.TrueCount(), 0);
        int min = -7, max = -8;
        EXPECT_FALSE(v.GetMinMaxTrueIndices(min, max));
        EXPECT_EQ(min, -7);
        EXPECT_EQ(max, -8);
        EXPECT_EQ(v.SizeOnFile(), 4);
        EXPECT_TRUE(v.IsEqual(TBooleanVector(0)));
    }
}

TEST(BooleanVector, AnyNonZeroByteIsTrue) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        bool any;
        int min, max, count;
    };
    const Row rows[] = {
        {"none", {0, 0, 0, 0}, false, 0, 0, 0},
        {"one True at 3", {0, 0, 1, 0}, true, 3, 3, 1},
        {"only the first", {1, 0, 0, 0}, true, 1, 1, 1},
        {"only the last", {0, 0, 0, 1}, true, 4, 4, 1},
        {"bytes 2 and 255 count as True", {0, 2, 0, 255}, true, 2, 4, 2},
        {"all", {1, 1, 1, 1}, true, 1, 4, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TBooleanVector v(int(r.bytes.size()));
        std::copy(r.bytes.begin(), r.bytes.end(), v.Data());
        int min = 0, max = 0;
        EXPECT_EQ(v.GetMinMaxTrueIndices(min, max), r.any);
        EXPECT_EQ(min, r.min);
        EXPECT_EQ(max, r.max);
        EXPECT_EQ(v.TrueCount(), r.count);
    }
}

TEST(BooleanVector, IsEqualComparesLengthAndBytes) {
    TBooleanVector a(3), b(4), c(3);
    EXPECT_FALSE(a.IsEqual(b)) << "all shared flags agree, the lengths do not";
    EXPECT_TRUE(a.IsEqual(c));
    a.SetFlag(2, true);
    EXPECT_FALSE(a.IsEqual(c));
    c.Data()[1] = 2; // True as well, but another byte
    EXPECT_FALSE(a.IsEqual(c));
    c.CopyFrom(a);
    EXPECT_TRUE(a.IsEqual(c));
}

TEST(BooleanVector, FillClearAndClearRange) {
    TBooleanVector v(5);
    v.Fill();
    EXPECT_EQ(Flags(v), (std::vector<int>{1, 1, 1, 1, 1}));
    v.ClearRange(2, 3);
    EXPECT_EQ(Flags(v), (std::vector<int>{1, 0, 0, 0, 1}));
    v.Clear();
    EXPECT_EQ(v.TrueCount(), 0);
}

struct MoveRow {
    const char* name;
    int source, dest, len;
    std::vector<float> expected; // from elements 10, 20, 30, 40, 50
};

const MoveRow kMoves[] = {
    {"down: 3 and 4 to places 1 and 2", 3, 1, 2, {30, 40, 0, 0, 0}},
    {"up: 1 and 2 to places 3 and 4", 1, 3, 2, {0, 0, 10, 20, 0}},
    {"overlapping, up by one", 2, 3, 3, {0, 0, 20, 30, 40}},
    {"in place, whole vector", 1, 1, 5, {10, 20, 30, 40, 50}},
    {"nothing moved", 2, 2, 0, {0, 0, 0, 0, 0}},
};

TEST(SingleVector, MoveAndClearKeepsOnlyTheMovedRun) {
    for (const MoveRow& r : kMoves) {
        SCOPED_TRACE(r.name);
        TSingleVector v(5);
        const float values[5] = {10, 20, 30, 40, 50};
        v.SetData(values, 1, 5);
        v.MoveAndClear(r.source, r.dest, r.len);
        EXPECT_EQ(Values(v), r.expected);
    }
}

TEST(BooleanVector, MoveAndClearKeepsOnlyTheMovedRun) {
    for (const MoveRow& r : kMoves) {
        SCOPED_TRACE(r.name);
        TBooleanVector v(5);
        for (int i = 1; i <= 5; ++i)
            v.Data()[i - 1] = uint8_t(i * 10);
        v.MoveAndClear(r.source, r.dest, r.len);
        std::vector<float> got;
        for (int f : Flags(v))
            got.push_back(float(f));
        EXPECT_EQ(got, r.expected);
    }
}

TEST(SingleVector, GetMinMax) {
    float min = -1, max = -1;
    TSingleVector none(0);
    none.GetMinMax(min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 0.0f);

    TSingleVector one(1);
    one[1] = -2.5f;
    one.GetMinMax(min, max);
    EXPECT_EQ(min, -2.5f);
    EXPECT_EQ(max, -2.5f);

    TSingleVector v(4);
    const float values[4] = {3, -1, 7, 2};
    v.SetData(values, 1, 4);
    v.GetMinMax(min, max);
    EXPECT_EQ(min, -1.0f);
    EXPECT_EQ(max, 7.0f);
}

TEST(SingleVector, SetDataCopiesOnlyInsideTheVector) {
    struct Row {
        const char* name;
        int first, count;
        std::vector<float> expected;
    };
    const Row rows[] = {
        {"first 0 copies nothing", 0, 2, {0, 0, 0, 0}},
        {"first above the end copies nothing", 5, 1, {0, 0, 0, 0}},
        {"negative count copies nothing", 2, -1, {0, 0, 0, 0}},
        {"count past the end stops at the last element", 3, 9, {0, 0, 1, 2}},
        {"inside", 2, 2, {0, 1, 2, 0}},
    };
    const float data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TSingleVector v(4);
        v.SetData(data, r.first, r.count);
        EXPECT_EQ(Values(v), r.expected);
    }
}

TEST(SingleVector, ResetKeepsSharedElements) {
    TSingleVector v(3);
    v.Fill();
    v.Reset(5);
    EXPECT_EQ(v.Dimensions(), 5);
    EXPECT_EQ(v.DataSize(), 20);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 2.0f);
    EXPECT_EQ(v[3], 3.0f);
    v.Reset(2);
    EXPECT_EQ(Values(v), (std::vector<float>{1, 2}));
    v.Reset(-4);
    EXPECT_EQ(v.Dimensions(), 0) << "a negative size gives 0";
    EXPECT_EQ(v.DataSize(), 0);
    EXPECT_EQ(v.Data(), nullptr);
    EXPECT_EQ(v.SizeOnFile(), 4);
}

TEST(SingleVector, Arithmetic) {
    TSingleVector v(3), w(4);
    v.Fill();
    w.Fill();
    v.MultiplyByConst(0.5);
    EXPECT_EQ(Values(v), (std::vector<float>{0.5f, 1.0f, 1.5f}));
    v.Add(w); // w is longer: only this vector's elements take part
    EXPECT_EQ(Values(v), (std::vector<float>{1.5f, 3.0f, 4.5f}));
    v.Sub(w);
    v.AddOffset(-0.5f);
    EXPECT_EQ(Values(v), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    v.CopyFrom(w);
    EXPECT_EQ(Values(v), (std::vector<float>{1, 2, 3}));
    v.Clear();
    EXPECT_EQ(Values(v), (std::vector<float>{0, 0, 0}));
}

TEST(Vectors, SaveThenLoadRestoresEveryElement) {
    const QString path = WriteFixture({});
    TFile file(path);
    ASSERT_TRUE(file.OpenCreate());

    TBooleanVector flags(3);
    flags.SetFlag(2, true);
    TSingleVector values(2);
    values[1] = 1.0f;
    values[2] = -2.0f;
    ASSERT_TRUE(flags.Save(file));
    EXPECT_EQ(file.FilePos(), flags.SizeOnFile());
    ASSERT_TRUE(values.Save(file));
    EXPECT_EQ(file.FilePos(), flags.SizeOnFile() + values.SizeOnFile());
    file.Close();

    // Count, flag bytes, count, singles: all little-endian.
    EXPECT_EQ(ReadAll(path).toHex(), QByteArray("03000000"
                                                "000100"
                                                "02000000"
                                                "0000803f000000c0"));

    ASSERT_TRUE(file.OpenRead(fsRead));
    TBooleanVector flags2(7);
    TSingleVector values2(9);
    ASSERT_TRUE(flags2.Load(file));
    ASSERT_TRUE(values2.Load(file));
    EXPECT_TRUE(flags2.IsEqual(flags));
    EXPECT_EQ(Values(values2), Values(values));
}

TEST(Vectors, CorruptCountsAreRefused) {
    struct Row {
        const char* name;
        QByteArray bytes;
        bool single;
    };
    const Row rows[] = {
        {"flags: negative count", Count(-1) + QByteArray(4, '\1'), false},
        {"flags: count beyond the file", Count(5) + QByteArray(4, '\1'), false},
        {"flags: count cut short", QByteArray(2, '\0'), false},
        {"singles: negative count", Count(std::numeric_limits<int32_t>::min()), true},
        {"singles: count beyond the file", Count(3) + QByteArray(8, '\0'), true},
        {"singles: 4 x count overflows", Count(0x40000001) + QByteArray(4, '\0'), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TFile file(WriteFixture(r.bytes));
        ASSERT_TRUE(file.OpenRead(fsRead));
        if (r.single) {
            TSingleVector v(2);
            EXPECT_FALSE(v.Load(file));
            EXPECT_EQ(v.Dimensions(), 0);
            EXPECT_EQ(v.DataSize(), 0);
            EXPECT_EQ(v.Data(), nullptr);
        } else {
            TBooleanVector v(2);
            EXPECT_FALSE(v.Load(file));
            EXPECT_EQ(v.Dimensions(), 0);
            EXPECT_EQ(v.Data(), nullptr);
        }
    }
}

TEST(Vectors, LoadOfZeroCountLeavesNoBlock) {
    TFile file(WriteFixture(Count(0) + Count(0)));
    ASSERT_TRUE(file.OpenRead(fsRead));
    TBooleanVector flags(3);
    TSingleVector values(3);
    EXPECT_TRUE(flags.Load(file));
    EXPECT_TRUE(values.Load(file));
    EXPECT_EQ(flags.Data(), nullptr);
    EXPECT_EQ(values.Data(), nullptr);
    EXPECT_EQ(values.Dimensions(), 0);
}

} // namespace
} // namespace korvex
