#include "tra/classrun/run_classifier.h"

#include "lib/files/sys_error.h"
#include "platform/rtl/format.h"
#include "tra/files/tr_recording_identity.h"

namespace korvex {

namespace {

bool Named(const QString& AName) {
    return !AName.isEmpty() && AName != QStringLiteral("<none>");
}

} // namespace

TFeatureInfoRecord SortexFeatureInfo() {
    TFeatureInfoRecord info;
    // The 82-byte record without the nine feature places that stay unused.
    info.SetSize = 46;
    info.NoOfFeatures = 7;
    info.Features.fill(A_none);
    info.Features[3] = A_Class;
    info.Features[4] = A_FFT5;
    info.Features[5] = A_FFT6;
    info.Features[6] = A_FFT7;
    return info;
}

TFeatureSet SortexFeatureSet(const TSortexResult& AResult) {
    TFeatureSet set;
    set.Channel = uint8_t(AResult.Channel & 0xff);
    set.Time = AResult.TimeOfSet;
    set.TRIndex = AResult.TRIndex;
    set.FeatureData[3] = float(AResult.ResultClass);
    set.FeatureData[4] = AResult.Quality.DistRatio;
    set.FeatureData[5] = AResult.Quality.HitRatio;
    set.FeatureData[6] = AResult.Quality.OffRatio;
    return set;
}

TRunClassifier::TRunClassifier() {
    // A set that a recording made anew under the walk took away is no error.
    FClassifier.SetOnError([this](const QString& AText) {
        if (!FInSet || !ReadRefused())
            ShowError(AText);
    });
}

TRunClassifier::~TRunClassifier() {
    TerminateAndWait();
}

bool TRunClassifier::SetupThread(const QString& AFileName, bool AOnline) {
    if (!TTRThread::SetupThread(AFileName, AOnline))
        return false;
    FClassifier.SetSource(SourceFile());
    FEndedWhole = false;
    FOutputSet.Clear();
    // The outputs of a run lie together, beside their names.
    FClassifier.SetOutputPaths(OutputPath(FClassifier.TextFile()),
                               OutputPath(FClassifier.SplitFile()));
    // A report or script that cannot be created or written is no run.
    return FClassifier.DataStart() && AddStream(FClassifier.TextStream(), FClassifier.TextFile()) &&
           AddStream(FClassifier.SplitStream(), FClassifier.SplitFile());
}

int TRunClassifier::AddOutput(const TFile& AFile, const QString& AName) {
    return FOutputSet.Add(AFile, AName);
}

bool TRunClassifier::AddStream(const TFile* AStream, const QString& AName) {
    if (!AStream)
        return true;
    if (const int refusal = AddOutput(*AStream, AName)) {
        ShowError(QStringLiteral("Cannot create file ") + AStream->FileName() +
                  QStringLiteral(": ") + SysErrorMessage(refusal));
        return false;
    }
    return true;
}

bool TRunClassifier::ProcessSet(int ASetNo) {
    // A set cut short is a read error, also where the classification would
    // not reach its missing bytes (online the walk waits for them).
    if (!SourceFile()->ReadSetHeader(ASetNo) || !TRSetIsInFile(*SourceFile(), ASetNo)) {
        // A file being recreated or restarted may lose its sets under the
        // walk: the set is skipped and the walk starts again.
        if (RestartRequested() || InvalidRequested() || SetLost(ASetNo))
            return true;
        ShowError(QStringLiteral("Error reading file ") + SourceFile()->FileName() +
                  QStringLiteral(" at set ") +
                  rtl::Format(QStringLiteral("%0.0n"), {double(ASetNo)}));
        return false;
    }
    if (!FOnSetProcessed)
        return true;
    // After the last set known the run waits or ends: its lines go to the
    // files now rather than with the next block.
    if (ASetNo >= LastValidSet())
        FClassifier.FlushAfterSet();
    FInSet = true;
    const bool classified = FClassifier.ProcessSet(ASetNo);
    FInSet = false;
    if (!classified)
        return ReadRefused();
    return FOnSetProcessed(FClassifier.ResultRecord());
}

QStringList TRunClassifier::Outputs() const {
    QStringList outputs;
    for (const QString& name :
         QStringList{FClassifier.TextFile(), FClassifier.SplitFile()} + TTRThread::Outputs())
        if (Named(name))
            outputs << StoppedOutputName(name);
    return outputs;
}

QString TRunClassifier::OutputPath(const QString& AName) const {
    return Named(AName) ? StoppedOutputName(AName) : AName;
}

QString TRunClassifier::FinalPath(const QString& AName) const {
    if (FEndedWhole || !Named(AName))
        return AName;
    const QString where = FOutputSet.Where(AName);
    return where.isEmpty() ? StoppedOutputName(AName) : where;
}

void TRunClassifier::SourceChanged() {
    FClassifier.SetSource(SourceFile());
}

bool TRunClassifier::RecordingBegunAgain(const QString& ANote) {
    if (!ANote.isEmpty())
        FClassifier.NoteInReport(ANote.trimmed());
    return FClassifier.BeginSplitScriptAgain() &&
           AddStream(FClassifier.SplitStream(), FClassifier.SplitFile());
}

void TRunClassifier::DoTerminate() {
    bool whole = WalkedWhole();
    // An output that could not be written whole makes the run incomplete.
    if (FOnOutputsEnd)
        if (const QString failure = FOnOutputsEnd(); !failure.isEmpty() && whole) {
            SetEndReason(failure);
            whole = false;
        }
    // A report or script that could not take its end lines is no whole one,
    // and then neither is the other.
    const bool ended = FClassifier.DataEnd(whole ? QString() : IncompleteText(),
                                           [this] { return IncompleteText(); });
    bool placed = false;
    if (whole && ended) {
        const TOutputSet::TPlacement placement = FOutputSet.Place();
        placed = placement.Error == 0;
        if (!placed)
            ShowError(FOutputSet.RefusalText(placement));
    }
    FEndedWhole = placed;
    TTRThread::DoTerminate();
}

} // namespace korvex
