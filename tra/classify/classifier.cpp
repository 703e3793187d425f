#include "tra/classify/classifier.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <limits>

namespace korvex {

const char* const ZeroInverseWarning = "The covariance matrix of a class cannot be inverted: the "
                                       "class has the distance 0 for every vector.";

namespace {
const char kClassCommentId[] = "TClassComment";

bool AllFinite(const TMatrix& AMatrix) {
    const double* d = AMatrix.Data();
    for (int i = 0; i < AMatrix.Dimensions() * AMatrix.Dimensions(); ++i)
        if (!std::isfinite(d[i]))
            return false;
    return true;
}
} // namespace

// ---- TClassifier ----

TClassifier::TClassifier(int ADimensions)
    : FAverages(ADimensions), FDimensions(FAverages.Dimensions()) {}

bool TClassifier::SetCovarianceMatrix(const TMatrix&) {
    return true;
}

void TClassifier::SetAverages(const TVector& AAverages) {
    FAverages.CopyFrom(AAverages);
}

double TClassifier::GetDistance(const TVector& AVector) {
    return AVector.GetDistance(FAverages);
}

// ---- TMahalanobisClassifier ----

TMahalanobisClassifier::TMahalanobisClassifier(int ADimensions)
    : TClassifier(ADimensions), FInvCovMatrix(FDimensions), FHelpVector1(FDimensions),
      FHelpVector2(FDimensions) {}

bool TMahalanobisClassifier::SetCovarianceMatrix(const TMatrix& AMatrix) {
    FZeroInverse = false;
    FInvCovMatrix.CopyFrom(AMatrix);
    if (FInvCovMatrix.Inverse() && AllFinite(FInvCovMatrix))
        return true;
    // The diagonal fallback; a zero or unusable diagonal entry leaves the zero
    // matrix.
    FInvCovMatrix.Clear();
    bool usable = AMatrix.Dimensions() >= FDimensions;
    for (int i = 1; i <= FDimensions && usable; ++i) {
        const double c = AMatrix.GetElement(i, i);
        usable = c != 0 && std::isfinite(1 / c);
        if (usable)
            FInvCovMatrix.SetElement(i, i, 1 / c);
    }
    if (!usable) {
        FInvCovMatrix.Clear();
        FZeroInverse = true;
        qWarning("%s", ZeroInverseWarning);
    }
    return false;
}

double TMahalanobisClassifier::GetDistance(const TVector& AVector) {
    const int n = FDimensions;
    for (int i = 1; i <= n; ++i)
        FHelpVector1.SetElement(i, AVector.GetElement(i) - FAverages.GetElement(i));
    FHelpVector2.VectorMatrixMultiply(FHelpVector1, FInvCovMatrix);
    long double form = 0;
    for (int j = 1; j <= n; ++j)
        form += (long double)FHelpVector1.GetElement(j) * FHelpVector2.GetElement(j);
    if (form < 0)
        return std::numeric_limits<double>::infinity();
    return double(std::sqrt(form));
}

// ---- TClassifierList ----

void TClassifierList::Add(std::unique_ptr<TClassifier> AClassifier) {
    FItems.push_back(std::move(AClassifier));
}

void TClassifierList::Clear() {
    while (!FItems.empty())
        FItems.pop_back();
}

TClassifier* TClassifierList::Classifiers(int Index) const {
    if (Index < 1 || Index > Count())
        return nullptr;
    return FItems[std::size_t(Index - 1)].get();
}

// ---- TClassComment ----

TClassComment::TClassComment(const QString& ACaption) {
    FComment.SetCaptionAlign(taLeftJustify);
    FComment.SetCaption(ACaption);
}

bool TClassComment::Save(TFile& AFile) const {
    uint8_t header[HeaderSize] = {};
    std::memcpy(header, kClassCommentId, sizeof(kClassCommentId) - 1);
    rtl::PutU16(header + 16, HeaderSize);
    rtl::PutU16(header + 18, Version);
    rtl::PutI32(header + 20, TotalSize());
    return AFile.Write(header, HeaderSize) && FComment.Save(AFile);
}

bool TClassComment::Load(TFile& AFile) {
    uint8_t header[HeaderSize] = {};
    if (!AFile.Read(header, HeaderSize))
        return false;
    // The identifier is compared up to its terminating zero.
    const bool valid =
        std::strncmp(reinterpret_cast<const char*>(header), kClassCommentId, 16) == 0 &&
        rtl::GetU16(header + 16) == HeaderSize && rtl::GetU16(header + 18) == Version;
    return valid && FComment.Load(AFile);
}

} // namespace korvex
