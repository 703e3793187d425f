#pragma once

// The feature vectors of one class while a classifier is being built: written
// to a temporary file, with running sums for the class statistics (minima,
// maxima, averages, variances) and the covariance matrix computed from the
// file on demand.
//
// Temporary file (little-endian):
//      0    64  "Korvex Feature Vector File", CR, LF, 0x1A, zero-padded
//     64     2  Version 260
//     66     4  NoOfVectors, signed
//     70     2  Dimensions D
//     72   952  zero
//   1024 256 D  one description per dimension, UTF-8, at most 255 bytes, zero-padded
//   then 4 slots of S bytes (S = a vector's size on file): Minima, Maxima,
//   Averages, Variances; 7 empty slots; vector n in slot n + 10 (n from 1).

#include "lib/files/file.h"
#include "tra/classrun/thread_services.h"
#include "tra/matrix/matrices.h"
#include "tra/matrix/vectors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korvex {

class TClassComment;

enum TStepCode { scUndefined, scExtracted, scBasic, scTransformed, scTest };

// A feature set that was asked for what it cannot do: no class comment, or
// no step code for the name of its file.
class EFeatureSetError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TFeatures : public TProgressObject {
public:
    static constexpr uint16_t Version = 260;
    static constexpr int HeaderSize = 1024;
    static constexpr int DescriptionSize = 256;
    // Slots of the statistics and the empty ones before vector 1.
    static constexpr int FirstVectorSlot = 11;

    // AClassComment (not owned) gives the caption; without one, and with
    // scUndefined, EFeatureSetError. The file is TempPath + "Class" + AIndex +
    // ".ftc" (extracted), ".ftb" (basic), ".ftt" (transformed) or ".ftx" (test).
    TFeatures(TStepCode AStepCode, int AIndex, const QString& ATempPath,
              const TClassComment* AClassComment);
    ~TFeatures() override;
    TFeatures(const TFeatures&) = delete;
    TFeatures& operator=(const TFeatures&) = delete;

    // The same step code, class comment, path and index, without data.
    std::unique_ptr<TFeatures> CreateCopy() const;

    // A new file for vectors of ADimensions elements (the folder is made when
    // missing); False when it cannot be created.
    bool CreateFile(int ADimensions);
    // Opens the file for reading and reads header, descriptions and
    // statistics; Valid when they are all there, the version is 260 and the
    // file holds vectors.
    bool OpenFileRead();
    // Saves the vector at its slot; only a vector written is counted and
    // enters the statistics.
    bool WriteVector(const TVector& AVector);
    // Sums into averages and variances; an empty class is told ("Class
    // <caption> is empty!") and its statistics stay 0. A variance that is not
    // >= 0 becomes 0.
    void CloseStatistics();
    // Vector VectorNo (from 1) into AVector; opens the file when needed.
    bool ReadVector(int VectorNo, TVector& AVector);
    // Writes the header block when anything changed; closes the file.
    void CloseFile();
    // Over the first Dimensions elements of AData; Min starts at 1e20 and Max
    // at -1e20.
    void GetMinMax(const double* AData, double& Min, double& Max) const;

    // The covariance matrix, built from the file at the first read. nullptr
    // while no build has completed (one that was cancelled or met an
    // unreadable vector is not complete; the next read builds again).
    const TMatrix* CovMatrix();
    bool CovMatrixComplete() const { return FCovComplete; }

    bool Valid() const { return FValid; }
    QString FileName() const { return FFeatureFile ? FFeatureFile->FileName() : QString(); }
    int Dimensions() const { return FDimensions; }
    int NoOfVectors() const { return FNoOfVectors; }
    const TVector* Averages() const { return FAverages.get(); }
    const TVector* Variances() const { return FVariances.get(); }
    const TVector* Maxima() const { return FMaxima.get(); }
    const TVector* Minima() const { return FMinima.get(); }
    QStringList& Descriptions() { return FDescriptions; }
    const QString& TempPath() const { return FTempPath; }
    // A changed path gets a trailing "/" and a new file name; Valid is reset.
    void SetTempPath(const QString& AValue);
    QString Caption() const;
    TStepCode StepCode() const { return FStepCode; }
    int Index() const { return FIndex; }

    // The byte offset of slot ASlot (0: Minima) for ADimensions.
    static int64_t SlotOffset(int ADimensions, int64_t ASlot);

private:
    bool WriteHeaderBlock();
    bool ReadHeaderBlock();
    void NewVectors(int ADimensions);
    bool BuildCovMatrix();

    std::unique_ptr<TFile> FFeatureFile;
    uint16_t FVersion = 0;
    int FNoOfVectors = 0;
    int FDimensions = 0;
    std::unique_ptr<TVector> FVariances;
    std::unique_ptr<TVector> FAverages;
    std::unique_ptr<TVector> FMinima;
    std::unique_ptr<TVector> FMaxima;
    std::unique_ptr<TVector> FVector;
    bool FFileChanged = false;
    bool FValid = false;
    std::unique_ptr<TMatrix> FCovMatrix;
    bool FCovComplete = false;
    QStringList FDescriptions;
    TStepCode FStepCode;
    int FIndex;
    QString FTempPath;
    const TClassComment* FClassComment;
};

// Feature sets, owned or not as chosen at creation.
class TFeatureList {
public:
    explicit TFeatureList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
    ~TFeatureList();
    TFeatureList(const TFeatureList&) = delete;
    TFeatureList& operator=(const TFeatureList&) = delete;

    void Add(TFeatures* AFeatures) { FItems.push_back(AFeatures); }
    int Count() const { return int(FItems.size()); }
    // 0-based.
    TFeatures* Items(int Index) const { return FItems[std::size_t(Index)]; }
    bool OwnsObjects() const { return FOwnsObjects; }

private:
    std::vector<TFeatures*> FItems;
    bool FOwnsObjects;
};

} // namespace korvex
