#pragma once

// The classifier file (".scf"): the parameters of the feature extraction, the
// selection and transformation of the features, and per class its caption,
// mean vector and covariance matrix; and the classifier's settings object.
//
// Layout (little-endian):
//      0  1024  header (below)
//   1024   512  parameter area, zero (the reader seeks past it)
//   1536     T  transformation block: MarkedFeatures (TBooleanVector),
//               CutLDAMatrix (TRectMatrix), CutIndexVector (TSmallintVector),
//               ClassDistances (TVector), T = their sizes on file
// 1536+T        NoOfClasses class blocks: 32 caption bytes (length byte and up
//               to 31 ANSI characters), CovMatrix (TMatrix), Averages (TVector)
//
// Header: 0 identification (64 bytes), 64 u16 Version 261, 66 u16 HeaderSize
// 1024, 68 u16 ParameterSize 512, 70 u16 TransformationSize, 72 u16 ClassSize
// (matrix and mean of class 1), 74 i16 NoOfClasses, 76 u8 IsLDATrafo,
// 77 u8 NormalizeBy, 80 i32 NoOfWindows, 84 WindowSize, 88 LowFFT, 92 HighFFT,
// 96 TriggerOffset, 100 PreDimensions, 104 PostDimensions, 108 SampleRate,
// the rest zero.
//
// Files come from the command line and from shell requests, so the reader
// checks every count and size against the bytes left and against the
// relations of a consistent file before it allocates or indexes anything.

#include "diagram/matrix/boolean_vector.h"
#include "tra/fft/fft.h"
#include "tra/matrix/matrices.h"
#include "tra/matrix/vectors.h"

#include <QByteArray>
#include <QDomNode>
#include <QString>

#include <memory>
#include <vector>

namespace korvex {

class TFile;
namespace rtl {
class TStringList;
}

inline const char ClassifierFileId[] = "Korvex Classifier File.\r\n\x1a";

// One class of the classifier.
class TSortexData {
public:
    static constexpr int CaptionBytes = 32;
    static constexpr int MaxCaptionLength = 31;

    TSortexData() = default;

    // New empty matrix and vector, then caption, matrix and vector from the
    // file; each step only after the ones before succeeded. A caption length
    // above 31 fails.
    bool LoadFromFile(TFile& AFile);
    bool SaveToFile(TFile& AFile) const;

    // nullptr until set or loaded.
    const TMatrix* CovMatrix() const { return FCovMatrix.get(); }
    const TVector* Averages() const { return FAverages.get(); }
    void SetCovMatrix(const TMatrix& AMatrix);
    void SetAverages(const TVector& AVector);
    // The ANSI bytes of the caption (at most 31).
    const QByteArray& Caption() const { return FCaption; }
    // Cut to 31 bytes.
    void SetCaption(const QByteArray& ACaption);
    // Both of the given dimension.
    bool HasDimension(int ADimension) const;

private:
    std::unique_ptr<TMatrix> FCovMatrix;
    std::unique_ptr<TVector> FAverages;
    QByteArray FCaption;
};

// Owns its class records.
class TSortexDataList {
public:
    ~TSortexDataList() { Clear(); }
    void Add(std::unique_ptr<TSortexData> AData) { FItems.push_back(std::move(AData)); }
    // Frees every item from the last to the first.
    void Clear() {
        while (!FItems.empty())
            FItems.pop_back();
    }
    int Count() const { return int(FItems.size()); }
    // 1-based.
    TSortexData& operator[](int Index) const { return *FItems[std::size_t(Index - 1)]; }

private:
    std::vector<std::unique_ptr<TSortexData>> FItems;
};

// The statistics of one class from which a classifier is built (what a
// feature set of the classifier builder offers).
struct TClassStatistics {
    QString Caption;
    const TMatrix* CovMatrix = nullptr;
    const TVector* Averages = nullptr;
};

struct TSortexSetupInfo {
    int SampleRate = 0;
    int NoOfWindows = 0;
    int WindowSize = 0;
    TNormalizeBy NormalizeBy = nbEnergy;
    int LowFFT = 0;
    int HighFFT = 0;
    int TriggerOffset = 0;
    int PreDimensions = 0;
    int PostDimensions = 0;
    bool IsLDATrafo = false;
    int16_t NoOfClasses = 0;
    const TBooleanVector* MarkedFeatures = nullptr;
    const TRectMatrix* CutLDAMatrix = nullptr;
    const TSmallintVector* CutIndexVector = nullptr;
    std::vector<TClassStatistics> FeatureList;
    const TVector* ClassDistances = nullptr;
};

class TTRClassifierData;

// The stored content of a classifier with its reader and writer.
class TTRClassifier {
public:
    static constexpr uint16_t Version = 261;
    static constexpr uint16_t HeaderSize = 1024;
    static constexpr uint16_t ParameterSize = 512;
    // Far above any measured classifier; they bound what a file can make the
    // classification allocate.
    static constexpr int MaxWindowSize = 1 << 20;
    static constexpr int MaxDimensions = 1 << 24;
    static constexpr int64_t MaxSamplesToRead = 1 << 26;

    TTRClassifier();

    // Reads a classifier file. False for a file that cannot be read, a wrong
    // identification or version, an inconsistent count or size, or a block that
    // cannot be read; ClassifierFile() is then empty and LoadError() names the
    // file, the byte offset, what was expected and what was found.
    bool LoadFromFile(const QString& AFileName);
    // False, with no file written, for a classifier without classes or with a
    // transformation block of 65536 bytes or more; False when a write fails, and
    // a file of that name stays as it was.
    bool SaveToFile(const QString& AFileName) const;
    void BuildClassifier(const TSortexSetupInfo& AClfSetupInfo);
    void ShowData(rtl::TStringList& StringList) const;
    bool SetupData(const TTRClassifierData& AData);
    // Whether the file last loaded exists.
    bool Valid() const;

    int SampleRate() const { return FSampleRate; }
    int NoOfWindows() const { return FNoOfWindows; }
    int WindowSize() const { return FWindowSize; }
    TNormalizeBy NormalizeBy() const { return FNormalizeBy; }
    int LowFFT() const { return FLowFFT; }
    int HighFFT() const { return FHighFFT; }
    int TriggerOffset() const { return FTriggerOffset; }
    int PreDimensions() const { return FPreDimensions; }
    int PostDimensions() const { return FPostDimensions; }
    int16_t NoOfClasses() const { return FNoOfClasses; }
    bool IsLDATrafo() const { return FIsLDATrafo; }
    const TBooleanVector& MarkedFeatures() const { return FMarkedFeatures; }
    const TRectMatrix& CutLDAMatrix() const { return FCutLDAMatrix; }
    const TSmallintVector& CutIndexVector() const { return FCutIndexVector; }
    const TVector& ClassDistances() const { return FClassDistances; }
    const TSortexDataList& ClfDataList() const { return FClfDataList; }
    const QString& ClassifierFile() const { return FClassifierFile; }
    const QString& ReportFileName() const { return FReportFileName; }
    const QString& SplitFileName() const { return FSplitFileName; }
    const QString& LoadError() const { return FLoadError; }
    // The save-form sizes of the transformation block.
    int64_t TransformationSize() const;

private:
    bool CheckHeader();
    // AAt: the offset of the transformation block, for the messages.
    bool CheckTransformation(int64_t AAt);
    bool Fail(const QString& AReason);
    bool WriteFile(const QString& AFileName, int64_t ATransformationSize) const;

    int FSampleRate = 0;
    int FNoOfWindows = 0;
    int FWindowSize = 0;
    TNormalizeBy FNormalizeBy = nbEnergy;
    int FLowFFT = 0;
    int FHighFFT = 0;
    int FTriggerOffset = 0;
    int FPreDimensions = 0;
    int FPostDimensions = 0;
    int16_t FNoOfClasses = 0;
    TBooleanVector FMarkedFeatures{0};
    TRectMatrix FCutLDAMatrix{0, 0};
    TSmallintVector FCutIndexVector{0};
    TVector FClassDistances{0};
    bool FIsLDATrafo = false;
    TSortexDataList FClfDataList;
    QString FClassifierFile;
    QString FReportFileName;
    QString FSplitFileName;
    QString FLoadError;
};

// Whether a classifier is used, which file, and where its report and
// splitting script go; kept in the XML settings under "Sortane_Classifier".
class TTRClassifierData {
public:
    TTRClassifierData() = default;
    void Assign(const TTRClassifierData& Source) { *this = Source; }
    void LoadFromXMLNode(const QDomNode& AParentNode);
    void SaveToXMLNode(const QDomNode& AParentNode) const;
    // The report (".txt") and script (".txs") names beside AFileName; both
    // "<none>" for "<none>".
    void SetTRAFile(const QString& AFileName);
    bool Valid() const;

    bool Enabled = true;
    QString ClassifierFile = QStringLiteral("<none>");
    QString ReportFileName = QStringLiteral("<none>");
    QString SplitFileName = QStringLiteral("<none>");
};

} // namespace korvex
