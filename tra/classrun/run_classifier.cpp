#include "tra/classrun/run_classifier.h"

#include "platform/rtl/format.h"

namespace korvex {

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
    // A report or script that cannot be created or written is no run.
    return FClassifier.DataStart();
}

bool TRunClassifier::ProcessSet(int ASetNo) {
    if (!SourceFile()->ReadSetHeader(ASetNo)) {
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
    for (const QString& name : {FClassifier.TextFile(), FClassifier.SplitFile()})
        if (!name.isEmpty())
            outputs << name;
    return outputs + TTRThread::Outputs();
}

void TRunClassifier::SourceChanged() {
    FClassifier.SetSource(SourceFile());
}

bool TRunClassifier::RecordingBegunAgain(const QString& ANote) {
    if (!ANote.isEmpty())
        FClassifier.NoteInReport(ANote.trimmed());
    return FClassifier.BeginSplitScriptAgain();
}

void TRunClassifier::DoTerminate() {
    FClassifier.DataEnd();
    TTRThread::DoTerminate();
}

} // namespace korvex
