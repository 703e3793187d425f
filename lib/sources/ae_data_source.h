#pragma once

// A file source of AE data: the file source with the two online receivers (PRI
// and TRA file notifications of the acquisition program) and the transient
// feature file.

#include "lib/sources/file_data_source.h"

#include <memory>
#include <mutex>

namespace korvex {

class TFeatureFile;
class TTRAReceiver;

class TAEDataSource : public TFileDataSource {
public:
    TAEDataSource();
    ~TAEDataSource() override;

    void ConnectOnline(bool ConnectAE, bool ConnectTR) override;
    // Also stops a wait for feature data.
    void SetUserBreak(bool Value) override;
    bool GetOnline() const override;
    TPRIReceiver* GetReceiver() const override;
    TTRAReceiver* TRAReceiver() const { return FTRAReceiver.get(); }
    // The feature file in use; nullptr when none.
    TFeatureFile* FeatureFileObject() const { return FFeatureFile.get(); }
    bool UseFeatureFile() const { return FUseFeatureFile; }

    virtual void DoTRARunning(int ALastValidSet);

protected:
    bool DoReset() override;
    // The receivers stop before the tree, the basic data and the file go.
    void BeforeDestruction() override;
    // Replaces the feature file (nullptr: none); guarded against a UserBreak
    // written from another thread at the same time.
    void SetFeatureFileObject(std::unique_ptr<TFeatureFile> AFile);

private:
    void StopReceivers();

    std::unique_ptr<TPRIReceiver> FPRIReceiver;
    std::unique_ptr<TTRAReceiver> FTRAReceiver;
    std::unique_ptr<TFeatureFile> FFeatureFile;
    std::mutex FFeatureMutex; // guards the pointer FFeatureFile
};

} // namespace korvex
