// The class distances, their list and the class comment block.

#include "lib/files/file.h"
#include "platform/rtl/binary.h"
#include "tra/classify/classifier.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace korvex {
namespace {

TMatrix MatrixOf(std::initializer_list<std::initializer_list<double>> rows) {
    TMatrix m(int(rows.size()));
    int r = 1;
    for (const auto& row : rows) {
        int c = 1;
        for (double v : row)
            m.SetElement(r, c++, v);
        ++r;
    }
    return m;
}

TVector VectorOf(std::initializer_list<double> values) {
    TVector v(int(values.size()));
    int i = 1;
    for (double x : values)
        v.SetElement(i++, x);
    return v;
}

TEST(MahalanobisClassifier, Cases) {
    struct TRow {
        const char* Name;
        TMatrix Cov;
        bool Inverts;
        bool ZeroInverse;
        std::vector<double> Inverse; // row after row
        double Distance;             // of (mean + (2, 3))
    };
    const double inf = std::numeric_limits<double>::infinity();
    TRow rows[] = {
        {"diag(4, 9)",
         MatrixOf({{4, 0}, {0, 9}}),
         true,
         false,
         {0.25, 0, 0, 1.0 / 9},
         std::sqrt(2.0)},
        {"identity: the Euclidean distance",
         MatrixOf({{1, 0}, {0, 1}}),
         true,
         false,
         {1, 0, 0, 1},
         std::sqrt(13.0)},
        {"singular: the diagonal fallback",
         MatrixOf({{2, 2}, {2, 2}}),
         false,
         false,
         {0.5, 0, 0, 0.5},
         std::sqrt(6.5)},
        {"singular with a zero diagonal: distance 0",
         MatrixOf({{0, 0}, {0, 0}}),
         false,
         true,
         {0, 0, 0, 0},
         0},
        {"not positive definite: infinitely far",
         MatrixOf({{1, 0}, {0, -1}}),
         true,
         false,
         {1, 0, 0, -1},
         inf},
    };
    for (TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TMahalanobisClassifier classifier(2);
        classifier.SetAverages(VectorOf({10, 20}));
        EXPECT_EQ(classifier.SetCovarianceMatrix(row.Cov), row.Inverts);
        EXPECT_EQ(classifier.ZeroInverse(), row.ZeroInverse);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(classifier.InvCovMatrix().Data()[i], row.Inverse[std::size_t(i)], 1e-12)
                << i;
        const double d = classifier.GetDistance(VectorOf({12, 23}));
        if (std::isinf(row.Distance))
            EXPECT_TRUE(std::isinf(d) && d > 0) << d;
        else
            EXPECT_NEAR(d, row.Distance, 1e-12);
    }

    // A positive-definite covariance whose inversion needs pivots off the
    // diagonal (condition number 8.1e12): the distance is the true one. The
    // expected value is that of the exact rational inverse (Python fractions).
    TMahalanobisClassifier ill(3);
    ill.SetAverages(VectorOf({1, 2, 3}));
    EXPECT_TRUE(ill.SetCovarianceMatrix(
        MatrixOf({{1, 1, 0.5}, {1, 1 + 6e-13, 0.5 + 2e-10}, {0.5, 0.5 + 2e-10, 1.25}})));
    EXPECT_NEAR(ill.GetDistance(VectorOf({1 + 0.3, 2 + 0.3000001, 3 - 0.2})), 0.4787389645796348,
                1e-3);

    TClassifier euclid(2);
    euclid.SetAverages(VectorOf({10, 20}));
    EXPECT_TRUE(euclid.SetCovarianceMatrix(MatrixOf({{0, 0}, {0, 0}})));
    EXPECT_DOUBLE_EQ(euclid.GetDistance(VectorOf({13, 24})), 5);
}

TEST(ClassifierList, OneBasedAccessAndOwnership) {
    TClassifierList list;
    list.Add(std::make_unique<TMahalanobisClassifier>(3));
    list.Add(std::make_unique<TClassifier>(2));
    EXPECT_EQ(list.Classifiers(0), nullptr);
    EXPECT_EQ(list.Classifiers(3), nullptr);
    ASSERT_NE(list.Classifiers(2), nullptr);
    EXPECT_EQ(list.Classifiers(2)->Dimensions(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(std::make_unique<TClassifier>(1)); // freed with the list
}

TEST(ClassComment, RoundTripAndHeaderChecks) {
    const QString path = test::FreshDir() + "/comment.bin";
    TClassComment comment(QStringLiteral("Crack growth"));
    comment.Comment().SetText(QStringLiteral("Events of the second load step."));
    EXPECT_EQ(comment.Comment().CaptionAlign(), taLeftJustify);
    {
        TFile file(path);
        ASSERT_TRUE(file.OpenCreate());
        ASSERT_TRUE(comment.Save(file));
        EXPECT_EQ(file.Size(), comment.TotalSize());
    }
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    raw.close();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(QByteArray(bytes.constData()), QByteArray("TClassComment"));
    EXPECT_EQ(rtl::GetU16(b + 16), 64);
    EXPECT_EQ(rtl::GetU16(b + 18), 257);
    EXPECT_EQ(rtl::GetI32(b + 20), comment.TotalSize());

    {
        TFile file(path);
        ASSERT_TRUE(file.OpenRead(fsRead));
        TClassComment back{QString()};
        ASSERT_TRUE(back.Load(file));
        EXPECT_EQ(back.Caption(), QStringLiteral("Crack growth"));
        EXPECT_EQ(back.Comment().Text(), QStringLiteral("Events of the second load step."));
    }

    struct TRow {
        const char* Name;
        int At;
        QByteArray Bytes;
    };
    const TRow rows[] = {
        {"size and version exchanged", 16, QByteArray("\x01\x01\x40\x00", 4)},
        {"other identifier", 0, QByteArray("TClassCommenX")},
        {"header cut short", -1, QByteArray()},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray changed = row.At < 0 ? bytes.left(40) : bytes;
        if (row.At >= 0)
            changed.replace(row.At, int(row.Bytes.size()), row.Bytes);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(changed);
        out.close();
        TFile file(path);
        ASSERT_TRUE(file.OpenRead(fsRead));
        TClassComment back{QString()};
        EXPECT_FALSE(back.Load(file));
    }
}

} // namespace
} // namespace korvex
