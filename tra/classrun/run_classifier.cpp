#include "tra/classrun/run_classifier.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "lib/files/sys_error.h"
#include "platform/rtl/format.h"
#include "tra/files/tr_recording_identity.h"

#include <QFileInfo>

#include <cerrno>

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

QString MoveOutput(const QString& AFrom, const QString& ATo) {
    // A free name is taken by a rename; an earlier file under it is replaced.
    int error = RenameNoReplace(AFrom, ATo);
    if (error == EEXIST && CopyFileTo(AFrom, ATo, &error))
        error = RemoveFile(AFrom);
    if (error == 0)
        return QString();
    return QStringLiteral("Cannot move file ") + AFrom + QStringLiteral(" to ") + ATo +
           QStringLiteral(": ") + SysErrorMessage(error);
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
    // An earlier output under one of the names (or a link there): the run
    // writes beside them all, so that the outputs of a run lie together.
    FBeside = false;
    for (const QString& name :
         QStringList{FClassifier.TextFile(), FClassifier.SplitFile()} + TTRThread::Outputs()) {
        const QFileInfo info(name);
        if (Named(name) && (info.exists() || info.isSymLink()))
            FBeside = true;
    }
    FClassifier.SetOutputPaths(OutputPath(FClassifier.TextFile()),
                               OutputPath(FClassifier.SplitFile()));
    // A report or script that cannot be created or written is no run.
    return FClassifier.DataStart();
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
    return FBeside && Named(AName) ? StoppedOutputName(AName) : AName;
}

QString TRunClassifier::FinalPath(const QString& AName) const {
    return FEndedWhole || !Named(AName) ? AName : StoppedOutputName(AName);
}

QString TRunClassifier::PlaceOutput(const QString& AName) const {
    const QString from = OutputPath(AName);
    const QString to = FinalPath(AName);
    return from == to || !QFileInfo::exists(from) ? QString() : MoveOutput(from, to);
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
    // A report or script that could not take its end lines is no whole one.
    const bool whole = WalkedWhole();
    const bool ended = FClassifier.DataEnd(whole ? QString() : IncompleteText());
    FEndedWhole = whole && ended;
    for (const QString& name : {FClassifier.TextFile(), FClassifier.SplitFile()})
        if (const QString refusal = PlaceOutput(name); !refusal.isEmpty() && ErrorMsg().isEmpty())
            ShowError(refusal);
    TTRThread::DoTerminate();
}

} // namespace korvex
