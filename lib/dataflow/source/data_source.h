#pragma once

// The root of every data-flow tree: a server that owns the basic data of its tree,
// keeps the flat list of all controls in tree order and defines the stepping
// contract by which a program pulls data through the tree (DoNext / DoNextEx until
// the result is no longer prMoreData). The base reads nothing: real sources derive
// from it, create their basic data in CreateBasicData and read one set at a time in
// ReadNextSet (or a run of sets in ReadSets, with the same checks after each set);
// RunStep is the one step loop of every source.
//
// One step at a time: a step holds the source's step lock from its first to its
// last set. A Reset asked for while a step runs (from a data handler, from an event
// loop pumped inside the step, or from another thread) is not done there: it would
// free the set that is being handed on and rebuild the client lists being walked.
// It is kept and done when the step ends, and the step ends after the set in flight.
// Likewise a source keeps what would replace its file or setup under a running
// step (DeferToStepEnd) and does it when the step has ended.

#include "lib/dataflow/sets/cal_timings.h"
#include "lib/dataflow/sets/event_records.h"
#include "lib/dataflow/source/process_types.h"
#include "lib/dataflow/tree/control_list.h"
#include "lib/dataflow/tree/data_server.h"
#include "lib/ui/core/bd_timer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace korvex {

class ITickClock;
class TFltVariables;
class TPaxConverter;
class TStreamWriter;

class TDataSource : public TDataServer {
public:
    TDataSource();

    // --- stepping ---
    TProcessResult DoNext(int Counter) { return DoNextEx(Counter, pmRun, 0); }
    virtual TProcessResult DoNextEx(int Counter, TProcessMode AProcessMode, int MaxTimeMS) = 0;
    virtual void CreateEventSet(PEvent Event, const TOnDataSet& AOnEventData) = 0;
    virtual void CreateLocSet(PLocationResult LocResult, const TOnDataSet& AOnLocationData) = 0;
    virtual bool FirstReset() { return Reset(); }
    virtual int64_t GetFirstTime() const { return 0; }
    virtual bool ApplyStartDelay(int64_t) { return false; }
    void SetDelayedStart(int64_t ARefTime) { FDelayedStart = ApplyStartDelay(ARefTime); }
    bool UserBreak() const { return FUserBreak.load(); }
    // May be set from another thread while the source is stepped.
    virtual void SetUserBreak(bool Value) { FUserBreak.store(Value); }

    // --- tree ---
    // The Controls list holds only controls of this tree: a control that leaves it
    // (disconnected, connected elsewhere or freed) leaves the list with its subtree at
    // once. The list is guarded, so that the transient-record notice of the window
    // thread (NotifyTRDiagrams) and a Reset on a run thread may meet.
    void AddControl(TDataControl* AControl);
    // Sorts, collects and numbers the tree: the source gets ID 1.
    void BuildControlList();
    // Connects controls that carry the ID and ServerID of stored settings.
    void ConnectFromList(TControlList& AControlList);
    template <typename T> T* FindControlByClass() const {
        std::scoped_lock lock(FControlsMutex);
        for (TDataControl* c : FControls)
            if (auto* found = dynamic_cast<T*>(c))
                return found;
        return nullptr;
    }
    // Moves every client of Source (with its subtree) below this source.
    void GrabClients(TDataSource* Source);
    // A copy, below this source, of the processors that lead from ADataControl's
    // source to ADataControl; returns the server under which its copy belongs.
    TDataServer* RebuildServerStructure(TDataControl* ADataControl);
    // NotifyTRDiagram of every control of type dctTRDiagram that is still in the tree
    // when its turn comes.
    void NotifyTRDiagrams(int Value);
    QString GetFileNamePRI_Glm() const;
    // Asks for a text output file; the caller owns the writer.
    bool AskForTextFile(std::unique_ptr<TStreamWriter>& TextWriter);
    // The fatal-error box; the caller continues after it.
    static void ShowFatalError(const QString& Where);
    // The support contact named in the fatal-error box.
    static void SetSupportContact(const QString& AContact);
    static QString SupportContact();

    // --- overrides ---
    // Resets the source and its tree for a new pass (DoReset). While a step runs the
    // reset is kept for the end of that step, and the result is true.
    bool Reset() final;
    // A Reset is waiting for the running step to end.
    bool ResetPending() const { return FResetPending.load(); }
    QString TraFile() const override { return FTraFile; }
    void SetTraFile(const QString& AValue) override { FTraFile = AValue; }
    QString FeatureFile() const override { return FFeatureFile; }
    void SetFeatureFile(const QString& AValue) override { FFeatureFile = AValue; }
    TDataSource* DataSource() const override { return const_cast<TDataSource*>(this); }
    TDataServer* LocationServer() const override { return nullptr; }
    QString Caption() const override { return QStringLiteral("TDataSource"); }
    QString ServerTreeID(TIDVisible) const override { return QString(); }
    QString GetAttrStr(TAttributeID AttrID) const override;
    QString GetAttrLongStr(TAttributeID AttrID) const override;
    QString GetAttrUnitStr(TAttributeID AttrID) const override;
    QString GetAttrDescStr(TAttributeID AttrID) const override;

    // --- properties ---
    // A copy of the Controls list: every control of the tree, the source first, in
    // tree order.
    TControlList Controls() const;
    TPaxConverter* PaxConverter() const { return FPaxConverter.get(); }
    TFltVariables* Variables() const { return FVariables.get(); }
    QObject* ImageHandler() const { return FImageHandler.get(); }
    void SetImageHandler(std::unique_ptr<QObject> AImageHandler) {
        FImageHandler = std::move(AImageHandler);
    }
    const QString& LastTxtFile() const { return FLastTxtFile; }
    void SetLastTxtFile(const QString& AValue) { FLastTxtFile = AValue; }
    const QString& BaseFileName() const { return FBaseFileName; }
    bool DelayedStart() const { return FDelayedStart; }
    const QString& SetupFileName() const { return FSetupFileName; }
    void SetSetupFileName(const QString& AValue) { FSetupFileName = AValue; }
    const TCalTimings& CalTimings() const { return FCalTimings; }
    void SetCalTimings(const TCalTimings& AValue) { FCalTimings = AValue; }
    const TDataControlProc& OnStructure() const { return FOnStructure; }
    void SetOnStructure(TDataControlProc AValue) { FOnStructure = std::move(AValue); }
    bool Running() const { return FRunning; }
    void SetRunning(bool AValue) { FRunning = AValue; }
    // Why the last step ended with prErrorBreak: the set that could not be read
    // and the reason. Empty after a reset.
    const QString& ReadError() const { return FReadError; }
    // The tick clock of MaxTimeMS (nullptr: the system clock; not owned).
    void SetTickClock(const ITickClock* AClock) { FStepTimer = TBdTimer(AClock); }

protected:
    // The outcome of reading one set in RunStep. rrReadError: a set that the
    // file says it holds cannot be read (ReadError tells which and why); the
    // step ends with prErrorBreak.
    enum TReadResult : uint8_t { rrDelivered, rrEndOfData, rrWaitOnline, rrReadError };

    // Held by a step from its start to its end; a source whose step needs more
    // than RunStep (a file lock) takes one around it, before its own locks. Steps
    // of the same thread nest. When the outermost one ends, a Reset asked for
    // meanwhile is done; one asked for between steps is done before the next.
    class TStepGuard {
    public:
        explicit TStepGuard(TDataSource& ASource);
        ~TStepGuard();
        TStepGuard(const TStepGuard&) = delete;
        TStepGuard& operator=(const TStepGuard&) = delete;

    private:
        TDataSource& FSource;
    };

    ~TDataSource() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void ControlsLeft(TDataControl* AControl) override;
    // Create and free the basic data (and the analysis info behind it); every real
    // source overrides both. The base versions show an error box and end the program.
    virtual void CreateBasicData();
    virtual void DestroyBasicData();
    // Stores the basic data the real source owns.
    void SetOwnBasicData(TBasicData* ABasicData) { FBasicData = ABasicData; }
    // The reset itself; a source that resets more overrides it and calls the base.
    virtual bool DoReset();
    // False between steps: the caller goes on at once. While a step runs (on any
    // thread, or around the caller), Action is kept in place of one kept before
    // and run on the stepping thread when the step has ended, after a pending
    // Reset; True then.
    bool DeferToStepEnd(std::function<void()> Action);

    // The step loop of every source: at most Counter sets through ReadSets, with
    // the ends of the stepping contract (step-end mark, termination, user break,
    // MaxTimeMS, a pending Reset) and OnCloseSection once per end of data and when
    // the termination is reached.
    TProcessResult RunStep(int Counter, TProcessMode AProcessMode, int MaxTimeMS);
    // Reads one set and hands it down the tree; rrWaitOnline when the file is
    // still being written and has no further set yet.
    virtual TReadResult ReadNextSet() { return rrEndOfData; }
    // Reads and hands on at least one set and at most ALeft (ALeft > 0), counting
    // each off ALeft and asking SetEndsStep after each; AEnd comes in as
    // prUndefined and stays so until a set ends the step, then it is that step's
    // result. Anything but
    // rrDelivered: no set was read. The base reads one set with ReadNextSet; a
    // source that hands on a run of sets in one loop overrides it.
    virtual TReadResult ReadSets(int& ALeft, TProcessResult& AEnd);
    // After a set has been handed on: whether the step ends with it, and with
    // which result (ATerminated: the termination set number has been reached;
    // OnCloseSection is passed down then). (Defined here: a source's loop asks it
    // after every set.)
    bool SetEndsStep(bool ATerminated, TProcessResult& AResult) {
        // Laid out for the common case, a step that goes on: each test falls
        // through to the next.
        if (ATerminated) [[unlikely]] {
            OnCloseSection();
            AResult = prTermCriterion;
        } else if (FStepEnd) [[unlikely]] {
            AResult = prTermCriterion;
        } else if (UserBreak()) [[unlikely]] {
            AResult = prUserBreak;
        } else if (FResetPending || (FStepMaxTimeMS > 0 && FStepTimer.TimeOut(false)))
            [[unlikely]] {
            // A Reset asked for while the set was handed on starts a new pass: the
            // step ends here and the step guard does the reset.
            AResult = prMoreData;
        } else {
            return false;
        }
        return true;
    }
    // The termination set number has been reached.
    virtual bool TerminationReached() const { return false; }
    // Step-end criteria, called as sets are handed on.
    // (Defined here: the source calls it for every hit it hands on.)
    void NoteHitDelivered() {
        if (FHitsPerStep > 0 && ++FHitCounter >= FHitsPerStep) [[unlikely]] {
            FHitCounter = 0;
            FStepEnd = true;
        }
    }
    void NoteLabelDelivered();
    void NoteEventDelivered();
    void NoteLocationDelivered();
    void MarkStepEnd() { FStepEnd = true; }
    TProcessMode StepMode() const { return FStepMode; }
    int64_t HitCounter() const { return FHitCounter; }

    QString FTraFile;
    QString FSetupFileName;
    QString FReadError;
    QString FFeatureFile;
    QString FBaseFileName;

private:
    void RefillUserAttrMap();
    // With the step lock held and no step running: the Reset and the action kept
    // for the end of a step.
    void RunKeptForStepEnd();

    // Guards FControls (recursive: a notified control may ask for the list again).
    mutable std::recursive_mutex FControlsMutex;
    TControlList FControls;
    std::unique_ptr<TPaxConverter> FPaxConverter;
    std::unique_ptr<TFltVariables> FVariables;
    bool FDelayedStart = false;
    std::unique_ptr<QObject> FImageHandler;
    TCalTimings FCalTimings;
    TDataControlProc FOnStructure;
    bool FRunning = false;
    std::atomic<bool> FUserBreak{false};
    QString FLastTxtFile = QStringLiteral("TEXT.TXT");

    TProcessMode FStepMode = pmRun;
    int64_t FHitsPerStep = 0; // HitsPerStep(FStepMode), 0 when hits do not end a step
    bool FStepEnd = false;
    int64_t FHitCounter = 0; // runs on across steps, restarts with each pass
    bool FEndClosed = false; // OnCloseSection passed at the current end of data
    int FStepMaxTimeMS = 0;  // MaxTimeMS of the running step
    TBdTimer FStepTimer;
    // Taken by the stepping thread for a step; Reset only ever tries it.
    std::recursive_mutex FStepMutex;
    int FStepDepth = 0; // with FStepMutex held
    std::atomic<bool> FResetPending{false};
    std::mutex FDeferredMutex;
    std::function<void()> FDeferred; // with FDeferredMutex held
};

} // namespace korvex
