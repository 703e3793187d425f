// The classifier's vectors and matrices: the arithmetic edge cases, the
// inversion by exchange steps, the file forms and the refusal of bad counts.

#include "lib/files/file.h"
#include "platform/rtl/binary.h"
#include "tra/matrix/matrices.h"
#include "tra/matrix/vectors.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace korvex {
namespace {

QString WriteBytes(const QByteArray& bytes) {
    const QString path = test::FreshDir() + "/block.bin";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray I32s(std::initializer_list<int32_t> values) {
    QByteArray b;
    for (int32_t v : values) {
        uint8_t raw[4];
        rtl::PutI32(raw, v);
        b.append(reinterpret_cast<const char*>(raw), 4);
    }
    return b;
}

TMatrix MatrixOf(const std::vector<std::vector<double>>& rows) {
    TMatrix m(int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows.size(); ++c)
            m.SetElement(int(r + 1), int(c + 1), rows[r][c]);
    return m;
}

TVector VectorOf(const std::vector<double>& values) {
    TVector v(int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        v.SetElement(int(i + 1), values[i]);
    return v;
}

std::vector<double> Rows(const TMatrix& m) {
    std::vector<double> out;
    for (int r = 1; r <= m.Dimensions(); ++r)
        for (int c = 1; c <= m.Dimensions(); ++c)
            out.push_back(m.GetElement(r, c));
    return out;
}

TEST(PivotList, DeleteMovesTheLaterEntriesDown) {
    TPivotList list(4);
    list.Delete(2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Dimensions(), 4);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 3);
    EXPECT_EQ(list[3], 4);
}

TEST(SmallintVector, IndexFromBoolListsTheSetFlags) {
    TBooleanVector flags(4);
    flags.SetFlag(2, true);
    flags.SetFlag(4, true);
    TSmallintVector index(4);
    index.Fill();
    index.GetIndexFromBool(flags);
    EXPECT_EQ(std::vector<int>({index.GetElement(1), index.GetElement(2), index.GetElement(3),
                                index.GetElement(4)}),
              std::vector<int>({2, 4, 0, 0}));
}

// The products against one extended sum at a time in the order of the terms,
// bit for bit, for counts of lines below, at and beyond four and with a
// remainder: values over many binades, of both signs, so that the order of the
// additions shows in the last bits.
TEST(Vector, ProductsAreTheSequentialExtendedSums) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    const auto value = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    for (const int lines : {1, 3, 4, 7, 12}) {
        const int columns = lines + 5;
        TRectMatrix rect(lines, columns);
        for (int i = 0; i < lines * columns; ++i)
            rect.Data()[i] = value();
        std::vector<double> values;
        for (int b = 0; b < columns; ++b)
            values.push_back(value());
        TVector column(lines);
        column.RectMatrixMultiply(rect, VectorOf(values));
        for (int a = 1; a <= lines; ++a) {
            long double sum = 0;
            for (int b = 1; b <= columns; ++b)
                sum += (long double)rect.GetElement(a, b) * values[std::size_t(b - 1)];
            EXPECT_EQ(column.GetElement(a), double(sum)) << lines << " lines, line " << a;
        }

        TMatrix square(lines);
        for (int a = 1; a <= lines; ++a)
            for (int b = 1; b <= lines; ++b)
                square.SetElement(a, b, value());
        const std::vector<double> row(values.begin(), values.begin() + lines);
        TVector product(lines);
        product.VectorMatrixMultiply(VectorOf(row), square);
        for (int a = 1; a <= lines; ++a) {
            long double sum = 0;
            for (int b = 1; b <= lines; ++b)
                sum += (long double)square.GetElement(b, a) * row[std::size_t(b - 1)];
            EXPECT_EQ(product.GetElement(a), double(sum)) << lines << " dimensions, element " << a;
        }
    }
}

TEST(Vector, ProductsAndSortIndex) {
    const TMatrix m = MatrixOf({{1, 2}, {3, 4}});
    TVector row(2);
    row.VectorMatrixMultiply(VectorOf({1, 0}), m);
    EXPECT_EQ(row.GetElement(1), 1);
    EXPECT_EQ(row.GetElement(2), 2);

    // The same numbers as a rectangular matrix, loaded from its file form.
    QByteArray form = I32s({2, 2});
    for (double d : {1.0, 2.0, 3.0, 4.0}) {
        uint8_t raw[8];
        rtl::PutF64(raw, d);
        form.append(reinterpret_cast<const char*>(raw), 8);
    }
    TFile file(WriteBytes(form));
    ASSERT_TRUE(file.OpenRead(fsRead));
    TRectMatrix rect(0, 0);
    ASSERT_TRUE(rect.Load(file));
    TVector column(2);
    column.RectMatrixMultiply(rect, VectorOf({1, 0}));
    EXPECT_EQ(column.GetElement(1), 1);
    EXPECT_EQ(column.GetElement(2), 3);

    TSmallintVector index(3);
    VectorOf({3.0, 1.0, 2.0}).SortIndexVector(index);
    EXPECT_EQ(std::vector<int>({index.GetElement(1), index.GetElement(2), index.GetElement(3)}),
              std::vector<int>({2, 3, 1}));

    double lo = 0, hi = 0;
    VectorOf({-5, 2, 3}).GetMinMax(lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 3);
    VectorOf({-5, 2, 3}).GetAbsMinMax(lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 5);
    EXPECT_DOUBLE_EQ(VectorOf({0, 0}).GetDistance(VectorOf({3, 4})), 5);
    EXPECT_EQ(TVector(0).GetSum(), 0);
}

TEST(Vector, ElementWiseOperations) {
    struct TRow {
        const char* Name;
        void (*Apply)(TVector&, const TVector&);
        std::vector<double> After; // of (1, -4, 9) with (2, 3, -1)
    };
    const TRow rows[] = {
        {"add", [](TVector& v, const TVector& o) { v.Add(o); }, {3, -1, 8}},
        {"sub", [](TVector& v, const TVector& o) { v.Sub(o); }, {-1, -7, 10}},
        {"add squared", [](TVector& v, const TVector& o) { v.AddSquared(o); }, {5, 5, 10}},
        {"sub squared", [](TVector& v, const TVector& o) { v.SubSquared(o); }, {-3, -13, 8}},
        {"minima", [](TVector& v, const TVector& o) { v.UpdateMinima(o); }, {1, -4, -1}},
        {"maxima", [](TVector& v, const TVector& o) { v.UpdateMaxima(o); }, {2, 3, 9}},
        {"times 2", [](TVector& v, const TVector&) { v.MultiplyByConst(2); }, {2, -8, 18}},
        {"square", [](TVector& v, const TVector&) { v.Square(); }, {1, 16, 81}},
        {"copy takes the IDIndex", [](TVector& v, const TVector& o) { v.CopyFrom(o); }, {2, 3, -1}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TVector v = VectorOf({1, -4, 9});
        TVector other = VectorOf({2, 3, -1});
        other.SetIDIndex(8);
        row.Apply(v, other);
        EXPECT_EQ(std::vector<double>(v.Data(), v.Data() + 3), row.After);
        EXPECT_EQ(v.IDIndex(), std::string(row.Name).starts_with("copy") ? 8 : 0);
    }
    TVector v = VectorOf({4, 9});
    v.SquareRoot();
    EXPECT_EQ(v.GetElement(2), 3);
    v.SetIDIndex(5);
    v.Clear();
    EXPECT_EQ(v.IDIndex(), 0) << "Clear also resets IDIndex";
    EXPECT_EQ(v.GetSum(), 0);

    TLongintVector l(5);
    l.Fill();
    l.MoveAndClear(4, 1, 2);
    EXPECT_EQ(std::vector<int>({l.GetElement(1), l.GetElement(2), l.GetElement(3), l.GetElement(4),
                                l.GetElement(5)}),
              std::vector<int>({4, 5, 0, 0, 0}));
}

TEST(Matrix, EdgeCases) {
    struct TRow {
        const char* Name;
        std::vector<std::vector<double>> Input;
        bool Inverts;
        std::vector<double> After; // row after row
    };
    const TRow rows[] = {
        {"2 x 2", {{4, 7}, {2, 6}}, true, {0.6, -0.7, -0.2, 0.4}},
        {"zeros stay", {{0, 0}, {0, 0}}, false, {0, 0, 0, 0}},
        {"diagonal",
         {{2, 0, 0}, {0, 4, 0}, {0, 0, -8}},
         true,
         {0.5, 0, 0, 0, 0.25, 0, 0, 0, -0.125}},
        {"identity", {{1, 0}, {0, 1}}, true, {1, 0, 0, 1}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TMatrix m = MatrixOf(row.Input);
        EXPECT_EQ(m.Inverse(), row.Inverts);
        const std::vector<double> after = Rows(m);
        ASSERT_EQ(after.size(), row.After.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], row.After[i], 1e-12) << i;
    }
}

// Pivots off the diagonal: the exchange steps leave the table permuted, and
// Inverse puts it back. The expected inverses are exact: sevenths, and for the
// covariance the rational inverse of its stored doubles (Gauss-Jordan in
// Python's fractions, rounded to doubles). Its condition number is 8.1e12:
// after pivot (1, 1) the remaining diagonal element is 6e-13, below the
// tolerance, so the pivots are (1, 1), (2, 3) and (3, 2).
TEST(Matrix, InverseIsTheInverseWhicheverPivotsItTakes) {
    struct TRow {
        const char* Name;
        std::vector<std::vector<double>> Input;
        std::vector<double> Inverse; // row after row
        double Residual;             // the largest |(inverse x input - identity)(r, c)|
    };
    const double s = 1.0 / 7;
    const TRow rows[] = {
        {"anti-diagonal", {{0, 2}, {1, 0}}, {0, 1, 0.5, 0}, 1e-15},
        {"first row without a diagonal pivot",
         {{0, 1, 2}, {3, 0, 1}, {1, 1, 0}},
         {-s, 2 * s, s, s, -2 * s, 6 * s, 3 * s, s, -3 * s},
         1e-15},
        {"ill-conditioned covariance",
         {{1, 1, 0.5}, {1, 1 + 6e-13, 0.5 + 2e-10}, {0.5, 0.5 + 2e-10, 1.25}},
         {1666765331876.7402, -1666765332042.1667, 332.85309399018973, -1666765332042.1667,
          1666765332208.8435, -333.35309402352505, 332.85309399018973, -333.35309402352505,
          1.0000000666706244},
         // The product of entries of 1e12 with entries of 1 cancels to a few
         // digits; the entries themselves are right to 1e-9.
         1e-2},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TMatrix m = MatrixOf(row.Input);
        ASSERT_TRUE(m.Inverse());
        const std::vector<double> inverse = Rows(m);
        ASSERT_EQ(inverse.size(), row.Inverse.size());
        for (std::size_t i = 0; i < inverse.size(); ++i)
            EXPECT_NEAR(inverse[i], row.Inverse[i], 1e-9 * std::max(1.0, std::fabs(row.Inverse[i])))
                << i;
        TMatrix product(m.Dimensions());
        product.Multiply(m, MatrixOf(row.Input));
        for (int r = 1; r <= m.Dimensions(); ++r)
            for (int c = 1; c <= m.Dimensions(); ++c)
                EXPECT_NEAR(product.GetElement(r, c), r == c ? 1 : 0, row.Residual) << r << c;
    }
    // A singular matrix still has no inverse.
    TMatrix singular = MatrixOf({{1, 2}, {2, 4}});
    EXPECT_FALSE(singular.Inverse());
}

TEST(Matrix, DeterminantAndProducts) {
    EXPECT_DOUBLE_EQ(MatrixOf({{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}).Determinant(), 6);
    EXPECT_DOUBLE_EQ(MatrixOf({{4, 7}, {2, 6}}).Determinant(), 10);

    TMatrix cov(2);
    cov.AddCovarianceVector(VectorOf({1, 2}));
    EXPECT_EQ(Rows(cov), std::vector<double>({1, 0, 2, 4})) << "the upper triangle stays 0";

    TMatrix product(2);
    product.Multiply(MatrixOf({{1, 2}, {3, 4}}), MatrixOf({{0, 1}, {1, 0}}));
    EXPECT_EQ(Rows(product), std::vector<double>({2, 1, 4, 3}));
    TMatrix t(2);
    t.Transpose(MatrixOf({{1, 2}, {3, 4}}));
    EXPECT_EQ(Rows(t), std::vector<double>({1, 3, 2, 4}));
}

TEST(Matrix, FileFormsRoundTrip) {
    const QString path = test::FreshDir() + "/forms.bin";
    TVector v = VectorOf({1.5, -2.25, 3});
    v.SetIDIndex(17);
    const TMatrix m = MatrixOf({{1, 2}, {3, 4}});
    TSmallintVector s(3);
    s.Fill();
    TLongintVector l(2);
    l.SetElement(1, -70000);
    l.SetElement(2, 70000);
    {
        TFile file(path);
        ASSERT_TRUE(file.OpenCreate());
        ASSERT_TRUE(v.Save(file) && m.Save(file) && s.Save(file) && l.Save(file));
        EXPECT_EQ(file.Size(), v.SizeOnFile() + m.SizeOnFile() + s.SizeOnFile() + l.SizeOnFile());
    }
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(rtl::GetI32(b), 3);
    EXPECT_EQ(rtl::GetI32(b + 4), 17);
    EXPECT_EQ(rtl::GetI32(b + v.SizeOnFile()), 2) << "the matrix holds n twice";
    EXPECT_EQ(rtl::GetI32(b + v.SizeOnFile() + 4), 2);

    TFile file(path);
    ASSERT_TRUE(file.OpenRead(fsRead));
    TVector v2(5); // another size: takes the stored one
    TMatrix m2(0);
    TSmallintVector s2(0);
    TLongintVector l2(0);
    ASSERT_TRUE(v2.Load(file) && m2.Load(file) && s2.Load(file) && l2.Load(file));
    EXPECT_EQ(v2.Dimensions(), 3);
    EXPECT_EQ(v2.IDIndex(), 17);
    EXPECT_EQ(v2.GetElement(2), -2.25);
    EXPECT_EQ(Rows(m2), Rows(m));
    EXPECT_EQ(s2.Dimensions(), 3);
    EXPECT_EQ(s2.GetElement(3), 3);
    EXPECT_EQ(l2.GetElement(1), -70000);

    // The same size keeps its block.
    ASSERT_TRUE(file.Seek(0, soBeginning));
    TVector same(3);
    const double* block = same.Data();
    ASSERT_TRUE(same.Load(file));
    EXPECT_EQ(same.Data(), block);
    EXPECT_EQ(same.GetElement(1), 1.5);
}

TEST(Matrix, BadCountsAreRefusedBeforeAllocation) {
    struct TRow {
        const char* Name;
        QByteArray Bytes;
    };
    const TRow rows[] = {
        {"negative", I32s({-1, -1})},
        {"more than the file", I32s({1000, 1000}) + QByteArray(64, '\0')},
        {"two different counts", I32s({2, 3}) + QByteArray(48, '\0')},
        {"huge product", I32s({0x40000000, 0x40000000})},
        {"short", I32s({2})},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TFile file(WriteBytes(row.Bytes));
        ASSERT_TRUE(file.OpenRead(fsRead));
        TMatrix m(2);
        EXPECT_FALSE(m.Load(file));
        EXPECT_EQ(m.Dimensions(), 0);
        ASSERT_TRUE(file.Seek(0, soBeginning));
        TVector v(2);
        if (row.Bytes.size() >= 8 &&
            rtl::GetI32(reinterpret_cast<const uint8_t*>(row.Bytes.constData())) == 2)
            continue; // a vector of 2 fits the bytes of this row
        EXPECT_FALSE(v.Load(file));
        ASSERT_TRUE(file.Seek(0, soBeginning));
        TSmallintVector s(0);
        EXPECT_FALSE(s.Load(file));
    }
}

} // namespace
} // namespace korvex
