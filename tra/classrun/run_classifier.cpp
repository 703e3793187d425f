#include "tra/classrun/run_classifier.h"

#include "platform/rtl/format.h"

namespace korvex {

TRunClassifier::TRunClassifier() {
    FClassifier.SetOnError([this](const QString& AText) { ShowError(AText); });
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
        if (RestartRequested() || InvalidRequested())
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
    return FClassifier.ProcessSet(ASetNo) && FOnSetProcessed(FClassifier.ResultRecord());
}

void TRunClassifier::DoTerminate() {
    FClassifier.DataEnd();
    TTRThread::DoTerminate();
}

} // namespace korvex
