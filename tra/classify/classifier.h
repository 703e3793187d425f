#pragma once

// The distance of a feature vector from one class: Euclidean from the class
// mean (TClassifier) or Mahalanobis with the inverted covariance matrix of the
// class (TMahalanobisClassifier); the owning list of them; and the caption and
// comment block of a class (TClassComment).
//
// TClassComment block (little-endian): a 64-byte header, then the THugeComment
// block:
//   0  16  "TClassComment", zero-padded
//  16   2  64, the header size
//  18   2  257, the version
//  20   4  64 + the THugeComment block's total size
//  24  40  zero

#include "lib/text/blocks/huge_comment.h"
#include "tra/matrix/matrices.h"
#include "tra/matrix/vectors.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvex {

class TFile;

class TClassifier {
public:
    explicit TClassifier(int ADimensions);
    virtual ~TClassifier() = default;
    TClassifier(const TClassifier&) = delete;
    TClassifier& operator=(const TClassifier&) = delete;

    // Ignores the matrix; True.
    virtual bool SetCovarianceMatrix(const TMatrix& AMatrix);
    // The class mean (as many entries as this classifier has) and its IDIndex.
    void SetAverages(const TVector& AAverages);
    // The Euclidean distance from the class mean.
    virtual double GetDistance(const TVector& AVector);

    const TVector& Averages() const { return FAverages; }
    int Dimensions() const { return FDimensions; }

protected:
    TVector FAverages;
    int FDimensions = 0;
};

// Said when a class can be judged neither by the inverse of its covariance
// matrix nor by the diagonal fallback: every vector then has the distance 0.
extern const char* const ZeroInverseWarning;

class TMahalanobisClassifier : public TClassifier {
public:
    explicit TMahalanobisClassifier(int ADimensions);

    // Stores the inverse of AMatrix; True when the inversion succeeded. When
    // no usable pivot is left the inverse is the diagonal 1 / C[i,i]; when even
    // that fails (a zero on the diagonal, or the inversion overflowed) it is the
    // zero matrix, ZeroInverse() is True and a warning is logged. False in both
    // cases.
    bool SetCovarianceMatrix(const TMatrix& AMatrix) override;
    // √(hᵀ M h) with h = the vector minus the class mean; +infinity when the
    // quadratic form is negative (a covariance matrix that is not positive
    // definite). Allocates nothing.
    double GetDistance(const TVector& AVector) override;

    const TMatrix& InvCovMatrix() const { return FInvCovMatrix; }
    bool ZeroInverse() const { return FZeroInverse; }

private:
    TMatrix FInvCovMatrix;
    TVector FHelpVector1;
    TVector FHelpVector2;
    bool FZeroInverse = false;
};

// Owns its classifiers.
class TClassifierList {
public:
    TClassifierList() = default;
    ~TClassifierList() { Clear(); }
    TClassifierList(const TClassifierList&) = delete;
    TClassifierList& operator=(const TClassifierList&) = delete;

    void Add(std::unique_ptr<TClassifier> AClassifier);
    // Frees every item from the last to the first.
    void Clear();
    // The item at 1-based Index; nullptr outside 1..Count().
    TClassifier* Classifiers(int Index) const;
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::unique_ptr<TClassifier>> FItems;
};

class TClassComment {
public:
    static constexpr uint16_t HeaderSize = 64;
    static constexpr uint16_t Version = 257;

    explicit TClassComment(const QString& ACaption);

    QString Caption() const { return FComment.Caption(); }
    void SetCaption(const QString& ACaption) { FComment.SetCaption(ACaption); }
    const THugeComment& Comment() const { return FComment; }
    THugeComment& Comment() { return FComment; }
    void SetComment(const THugeComment& AComment) { FComment.Assign(AComment); }

    bool Save(TFile& AFile) const;
    // True only when the header is read, its identifier, header size and
    // version are right, and the comment block loads.
    bool Load(TFile& AFile);
    int TotalSize() const { return HeaderSize + FComment.TotalSize(); }

private:
    THugeComment FComment;
};

} // namespace korvex
