#pragma once

// The data source of a data file on disk: its file name and companion files, the
// acquisition setup with the parameter set in force, the first and last set of a
// pass, and the state of a file that the acquisition program is still writing.

#include "lib/dataflow/source/data_source.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvex {

class TFieldEvaluator;
class TMarkerList;
class TParAdmin;
class TParMaster;
class TPRIReceiver;

using TAcqNotifyEvent = std::function<void(bool Online)>;
using TAcqRunningEvent = std::function<void(bool Online, int LastValidSet)>;

class TFileDataSource : public TDataSource {
public:
    TFileDataSource();
    ~TFileDataSource() override;

    // --- file ---
    const QString& FileName() const { return FFileName; }
    // The name expanded to its full form; the companion names follow it.
    virtual void SetFileName(const QString& Name);
    const QString& FeatureFileName() const { return FFeatureFileName; }
    QString ParMasterFileName() const;
    QString MasterFile() const override { return FFileName; }
    void SetTestOpenOnly() { FTestOpenOnly = true; }
    bool TestOpenOnly() const { return FTestOpenOnly; }
    bool FeatureFileEnb() const { return FEnbFeatureFile; }
    void SetFeatureFileEnb(bool Value) { FEnbFeatureFile = Value; }

    // --- pass ---
    int32_t FirstSetNo() const { return FFirstSetNo; }
    int32_t LastSetNo() const { return FLastSetNo; }
    int32_t SetsOnFile() const { return GetSetsOnFile(); }
    int32_t LastValidSet() const { return GetLastValidSet(); }
    bool EndOfFile() const { return FEndOfFile.load(); }
    TParMaster& ParMaster() const { return *FParMaster; }
    TParAdmin* ParAdmin() const { return FParAdmin; }
    TMarkerList& MarkerList() const;
    // The pass ended (prErrorBreak) because the file no longer held the
    // recording that was opened: another recording was written over it while
    // it was read. ReadError says so; what the pass wrote is incomplete.
    virtual bool RecordingChanged() const { return false; }
    // Empty unless the pass, read offline, ended at the end of the sets that
    // the header counts while the file holds more: a set is written behind
    // them, or the header changed while the pass read the file (the
    // recording is still being written without the acquisition program's
    // messages, or its last header write was lost). Then it says so, naming
    // the file. The pass itself ends as the header has it (prEndOfData); a
    // program that needs the whole recording asks. Read after the pass.
    virtual QString UncountedSets() const { return {}; }

    // --- online ---
    bool Online() const { return GetOnline(); }
    TPRIReceiver* Receiver() const { return GetReceiver(); }
    virtual bool GetOnline() const { return false; }
    virtual TPRIReceiver* GetReceiver() const { return nullptr; }
    virtual void ConnectOnline(bool ConnectAE, bool ConnectTR);
    // The acquisition state, as the PRI receiver reports it (window thread).
    virtual void DoAcqInvalid();
    virtual void DoAcqRestart();
    virtual void DoAcqResume();
    virtual void DoAcqSuspend();
    virtual void DoAcqRunning(int ALastValidSet);
    void SetOnAcqInvalid(TAcqNotifyEvent Value) { FOnAcqInvalid = std::move(Value); }
    void SetOnAcqRestart(TAcqNotifyEvent Value) { FOnAcqRestart = std::move(Value); }
    void SetOnAcqResume(TAcqNotifyEvent Value) { FOnAcqResume = std::move(Value); }
    void SetOnAcqSuspend(TAcqNotifyEvent Value) { FOnAcqSuspend = std::move(Value); }
    void SetOnAcqRunning(TAcqRunningEvent Value) { FOnAcqRunning = std::move(Value); }

    // --- file facts ---
    virtual int32_t GetSetsOnFile() const { return 0; }
    virtual int32_t GetLastValidSet() const;
    virtual bool LoadParametersFromData() = 0;
    // The setup file, else the parameters from the data file itself.
    virtual bool LoadParameters();
    // Ticks per second.
    virtual int64_t GetTimeBase() const { return 1; }
    virtual int64_t GetLastFileTime() const { return 0; }
    virtual double GetCurrentDataSizeMB() const;
    virtual QString GetFirstTimeString(bool IncludeMS) const;
    virtual QString GetLastTimeString(bool IncludeMS) const;
    virtual void UpdateReadHeader() {}
    virtual bool CheckForNewLabels() { return true; }
    virtual bool Verify() { return false; }
    virtual bool FormatValid() { return false; }

    // Takes over the settings a program keeps from an earlier source.
    void AssignSettings(const TFileDataSource& Source);
    // The evaluator's default fields and the file fields ("=[FileName]", ...);
    // nothing for a nil source.
    static void AddEvaluatorFields(const TFileDataSource* ASource, TFieldEvaluator& AEvaluator);

protected:
    bool DoReset() override;
    void FileReset();

    QString FFileName;
    QString FFeatureFileName;
    bool FEnbFeatureFile = true;
    bool FUseFeatureFile = false;
    int32_t FFirstSetNo = 0;
    int32_t FLastSetNo = 0;
    bool FIsFirst = true;
    std::unique_ptr<TParMaster> FParMaster;
    TParAdmin* FParAdmin = nullptr; // not owned: a set of FParMaster
    // Shared with the window thread, where the acquisition state arrives.
    std::atomic<bool> FEndOfFile{false};
    std::atomic<bool> FNewOnlineData{false};
    std::atomic<int32_t> FLastValidSet{0};
    bool FTestOpenOnly = false;

private:
    TAcqNotifyEvent FOnAcqInvalid;
    TAcqNotifyEvent FOnAcqRestart;
    TAcqNotifyEvent FOnAcqResume;
    TAcqNotifyEvent FOnAcqSuspend;
    TAcqRunningEvent FOnAcqRunning;
};

} // namespace korvex
