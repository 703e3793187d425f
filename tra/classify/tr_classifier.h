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
#include "tra/classify/sortex_result.h"
#include "tra/fft/fft.h"
#include "tra/matrix/matrices.h"
#include "tra/matrix/vectors.h"

#include <QByteArray>
#include <QDomNode>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace korvex {

class TClassifierList;
class TFile;
class TTRBasicFile;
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

// The nearest of ACount classes by their distances (ADistances[0] is class 1)
// and the ratios of the decision; ties go to the lower class number. AClass-
// Distances holds the reference distance of every class (at least ACount).
uint16_t ChooseNearestClass(const double* ADistances, int ACount, const TVector& AClassDistances,
                            TSortexQuality& Quality);

// A file of a run with what it is ("report file", "transient data file", ...).
using TNamedFile = std::pair<QString, QString>;
// The refusal text when an output of a run is one of its inputs or another of
// its outputs (SameFile); empty when every output is a file of its own. Names
// that are empty or "<none>" are not written and not compared.
QString OutputClash(const std::vector<TNamedFile>& AOutputs,
                    const std::vector<TNamedFile>& AInputs);

// The refusal text when a file lies under the stopped name of one of a run's
// outputs (given under their own names) and that name is the output of the
// recording beside ATraFile under its stopped name ("tones.stopped.tra" beside
// "tones.tra"): the run would write over that recording's whole outputs.
// Empty when there is no such recording or nothing lies under those names.
QString StoppedNamesClash(const QString& ATraFile, const std::vector<TNamedFile>& AOutputs);

// The name of the output AFileName of a run that ended early, beside it:
// "tones.txt" gives "tones.stopped.txt", "tones.trf" "tones.stopped.trf".
QString StoppedOutputName(const QString& AFileName);

// The stored content of a classifier with its reader and writer, and the
// classification of the sets of a TRA file with it: the features of a set are
// the dB spectra of half-overlapping Hamming windows of the samples behind the
// trigger plus the level of the signal; a selection of them, optionally
// transformed, is compared with every class by Mahalanobis distance. The
// report (".txt") and the splitting script (".txs") of a run are written here.
class TTRClassifier {
public:
    // Shows the text of an incompatibility or read error (and waits until it
    // was seen).
    using TErrorReport = std::function<void(const QString& AText)>;

    static constexpr uint16_t Version = 261;
    static constexpr uint16_t HeaderSize = 1024;
    static constexpr uint16_t ParameterSize = 512;
    // Far above any measured classifier; they bound what a file can make the
    // classification allocate.
    static constexpr int MaxWindowSize = 1 << 20;
    static constexpr int MaxDimensions = 1 << 24;
    static constexpr int64_t MaxSamplesToRead = 1 << 26;

    TTRClassifier();
    ~TTRClassifier();
    TTRClassifier(const TTRClassifier&) = delete;
    TTRClassifier& operator=(const TTRClassifier&) = delete;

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

    // ---- Classification of the sets of a TRA file ----

    // Remembers the open file (not owned) and prepares for it.
    void SetSource(TTRBasicFile* ASourceFile);
    // Distance objects, buffers, transform and vectors for the loaded
    // classifier; once before the first set, so that a set allocates nothing.
    void PrepareSource();
    // Classifies set ASetNo, whose header has been read. False after an
    // incompatibility or a read error, which has been reported (and is
    // LastError); nothing is counted or written for that set then.
    bool ProcessSet(int ASetNo);
    // The nearest class of the current transformed vector and the ratios.
    uint16_t ChooseClass(TSortexQuality& Quality);
    // The class record at 1-based Index; nullptr outside 1..Count.
    const TSortexData* ClassData(int Index) const;

    void SetOnError(TErrorReport AValue) { FOnError = std::move(AValue); }
    // The text of the last incompatibility or read error; empty when none.
    const QString& LastError() const { return FLastError; }

    // Opens the report and the splitting script that have a name (created
    // anew under their paths, see SetOutputPaths; others may read them
    // meanwhile), writes their headers and clears the counts. False, reported
    // (ReportError) with the file's name and the system's reason, when an
    // output is the source or the classifier file, or cannot be created or
    // written, or (written beside it) its name could not be taken; no output
    // is left open then.
    bool DataStart();
    // The end lines of the open outputs; closes them. AIncomplete empty: the
    // end of a whole run, the statistics, "Total sets processed" and "<End of
    // File>". Otherwise the run ended early: the counts of the sets
    // classified, and AIncomplete (which names the set and the reason) as the
    // last line in place of those two. False, reported, when a line cannot be
    // written. For a whole run AIncompleteAfter (when given) tells the last
    // line of a run that failed at its end: when the set lines held or the end
    // lines of one output cannot be written, no output keeps the end of a
    // whole run (one that took it is cut back to before it) and both end as
    // an incomplete run, with that line.
    bool DataEnd(const QString& AIncomplete = QString(),
                 const std::function<QString()>& AIncompleteAfter = {});
    // The set lines are kept in memory and written in blocks: when
    // FlushSetCount sets or FlushBytes bytes are held, when FlushIntervalMS
    // have passed since the last write, after the set that FlushAfterSet asked
    // for, and at DataEnd. False, reported with the file's name and the
    // system's reason, when a block cannot be written; its lines are dropped.
    static constexpr int FlushSetCount = 512;
    static constexpr int FlushBytes = 64 * 1024;
    static constexpr int FlushIntervalMS = 250;
    bool FlushOutputs();
    // The lines of the next set classified are written with it (the last set
    // known to be on file: the run waits or ends after it).
    void FlushAfterSet() { FFlushRequested = true; }
    // A line of its own between the set lines of the report (indented like
    // them), written with the next block: why the set numbers start again.
    void NoteInReport(const QString& ANote);
    // The splitting script, when it is written, is created anew with its
    // header: its lines so far are dropped (they belong to a recording that
    // is no longer in the file). False, reported, when it cannot be created
    // or written.
    bool BeginSplitScriptAgain();

    // The names of the report and the splitting script; empty or "<none>":
    // not written.
    const QString& TextFile() const { return FReportFileName; }
    void SetTextFile(const QString& AValue) { FReportFileName = AValue; }
    const QString& SplitFile() const { return FSplitFileName; }
    void SetSplitFile(const QString& AValue) { FSplitFileName = AValue; }
    // Where the report and the script are written when not under their names
    // (beside them, until they take their names; empty: under the name).
    // Their first lines still name TextFile and SplitFile.
    void SetOutputPaths(const QString& ATextPath, const QString& ASplitPath) {
        FTextPath = ATextPath;
        FSplitPath = ASplitPath;
    }
    const QString& TextPath() const { return FTextPath.isEmpty() ? FReportFileName : FTextPath; }
    const QString& SplitPath() const { return FSplitPath.isEmpty() ? FSplitFileName : FSplitPath; }

    // The open report and splitting script (nullptr when not written or
    // closed), for placing them (output_set.h).
    const TFile* TextStream() const { return FTextStrm.get(); }
    const TFile* SplitStream() const { return FSplitStrm.get(); }

    const TSortexResult& ResultRecord() const { return FResultRecord; }
    // Sets classified since DataStart, in all and of class 1-based AClass.
    int TotalSets() const { return FTotalSets; }
    int ClassCount(int AClass) const;
    int SamplesToRead() const { return FSamplesToRead; }
    int StartSample() const { return FStartSample; }
    // The features of the last set, every line in dB (the lines the cut does not
    // read are converted when asked for, on the thread that classifies).
    const TVector* SourceVector() const;
    // The distances of the last set from every class, class 1 first.
    const std::vector<double>& Distances() const { return FDistances; }
    const TVector* TrafoVector() const { return FTrafoVector.get(); }

private:
    bool CheckHeader();
    // AAt: the offset of the transformation block, for the messages.
    bool CheckTransformation(int64_t AAt);
    bool Fail(const QString& AReason);
    bool WriteFile(TFile& AFile, int64_t ATransformationSize) const;
    bool ReportError(const QString& AText);
    // Lines 2 to the class lines of the report (the splitting script has them too).
    QStringList HeaderBlock() const;
    // The splitting script's lines before its set lines.
    QStringList SplitHeaderLines(const QStringList& AHeader) const;
    // False, reported, when a line cannot be written.
    bool WriteSetLines();
    // Writes ABytes to AStream (none: nothing to write); False when they
    // cannot be written, reported unless AReport is false.
    bool WriteOutput(TFile* AStream, const QByteArray& ABytes, bool AReport = true);
    // The end lines of the open outputs (see DataEnd); AReport: a failure is
    // reported. False when a line could not be written.
    bool WriteEndLines(const QString& AIncomplete, bool AReport);
    void CloseOutputs();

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
    QString FTextPath;
    QString FSplitPath;
    QString FLoadError;

    // Classification.
    int FFFTDif = 0;
    std::unique_ptr<TVector> FCutVector;
    std::unique_ptr<TVector> FTrafoVector;
    std::unique_ptr<TVector> FSourceVector;
    // The line entries of FSourceVector (from 0) that the cut reads, each once,
    // and the others: a set takes the logarithm of the first alone and leaves
    // the others as powers until SourceVector() is asked for.
    std::vector<int> FReadLines;
    std::vector<int> FUnreadLines;
    mutable bool FUnreadInPower = false;
    std::unique_ptr<TClassifierList> FClassifierList;
    std::vector<double> FDistances;
    int FSamplesToRead = 0;
    std::vector<int16_t> FSourceData;
    int FStartSample = 0;
    int FFromSample = 0;
    int FToSample = 0;
    std::unique_ptr<TFFTClass> FFFTClass;
    TTRBasicFile* FSourceFile = nullptr;
    TSortexResult FResultRecord;
    TErrorReport FOnError;
    QString FLastError;
    // Outputs of a run; nullptr when not written.
    std::unique_ptr<TFile> FTextStrm;
    std::unique_ptr<TFile> FSplitStrm;
    // Set lines not yet written, and the sets they hold.
    QByteArray FTextPending;
    QByteArray FSplitPending;
    int FPendingSets = 0;
    bool FFlushRequested = false;
    std::chrono::steady_clock::time_point FLastFlush;
    std::unique_ptr<TLongintVector> FResultVector;
    int FTotalSets = 0;
    // Sets in the splitting script (since it was created last).
    int FSplitSets = 0;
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
