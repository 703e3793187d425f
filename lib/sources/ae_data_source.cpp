#include "lib/sources/ae_data_source.h"

#include "lib/online/pri_receiver.h"
#include "lib/online/tra_receiver.h"
#include "lib/pri/feature/feature_file.h"
#include "lib/sources/companion_files.h"
#include "lib/ui/core/main_thread.h"

namespace korvex {

// The receivers' windows belong to the window thread, whose event loop handles
// their messages, whichever thread makes, resets or steps the source.
TAEDataSource::TAEDataSource() {
    RunInMainThread([this] {
        FPRIReceiver = std::make_unique<TPRIReceiver>();
        FTRAReceiver = std::make_unique<TTRAReceiver>();
    });
    FPRIReceiver->SetOnInvalid([this] { DoAcqInvalid(); });
    FPRIReceiver->SetOnRestart([this] { DoAcqRestart(); });
    FPRIReceiver->SetOnResume([this] { DoAcqResume(); });
    FPRIReceiver->SetOnSuspend([this] { DoAcqSuspend(); });
    FPRIReceiver->SetOnRunning([this](int n) { DoAcqRunning(n); });
    FTRAReceiver->SetOnRunning([this](int n) { DoTRARunning(n); });
}

TAEDataSource::~TAEDataSource() {
    StopReceivers(); // a source freed without Free
    SetFeatureFileObject(nullptr);
}

void TAEDataSource::BeforeDestruction() {
    // The receivers go first, so that no notification reaches a source whose tree,
    // basic data or file is being freed.
    StopReceivers();
    TFileDataSource::BeforeDestruction();
}

void TAEDataSource::StopReceivers() {
    if (!FPRIReceiver && !FTRAReceiver)
        return;
    RunInMainThread([this] {
        FPRIReceiver.reset();
        FTRAReceiver.reset();
    });
}

void TAEDataSource::ConnectOnline(bool ConnectAE, bool ConnectTR) {
    RunInMainThread([&] {
        if (ConnectAE)
            FPRIReceiver->Connect();
        if (ConnectTR)
            FTRAReceiver->Connect();
    });
}

bool TAEDataSource::DoReset() {
    const bool result = TFileDataSource::DoReset();
    const QString pri = FFileName.isEmpty() ? QStringLiteral("<none>") : FFileName;
    const QString tra = FFileName.isEmpty() ? QStringLiteral("<none>")
                                            : CompanionFileName(FFileName, QStringLiteral(".tra"));
    RunInMainThread([&] {
        FPRIReceiver->SetReadFile(pri);
        FTRAReceiver->SetReadFile(tra);
    });
    return result;
}

void TAEDataSource::SetUserBreak(bool Value) {
    TFileDataSource::SetUserBreak(Value);
    std::scoped_lock lock(FFeatureMutex);
    if (FFeatureFile)
        FFeatureFile->SetUserBreak(Value);
}

void TAEDataSource::SetFeatureFileObject(std::unique_ptr<TFeatureFile> AFile) {
    std::unique_ptr<TFeatureFile> old;
    std::scoped_lock lock(FFeatureMutex);
    old = std::move(FFeatureFile);
    FFeatureFile = std::move(AFile);
    if (FFeatureFile)
        FFeatureFile->SetUserBreak(UserBreak());
}

bool TAEDataSource::GetOnline() const {
    return FPRIReceiver && FPRIReceiver->Online();
}

TPRIReceiver* TAEDataSource::GetReceiver() const {
    return FPRIReceiver.get();
}

void TAEDataSource::DoTRARunning(int ALastValidSet) {
    NotifyTRDiagrams(ALastValidSet);
}

} // namespace korvex
