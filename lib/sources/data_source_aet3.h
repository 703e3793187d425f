#pragma once

// The PRI data source of the older hardware generation: opens and checks the
// file, loads the acquisition parameters, builds the label markers, reconstructs
// set times and transient-record (TR) indices while stepping, attaches feature
// data from the feature file and follows a file that is still being written.

#include "lib/dataflow/sets/general_set_id.h"
#include "lib/online/file_being_written.h"
#include "lib/pri/file/pri_sets.h"
#include "lib/sources/ae_data_source.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace korvex {

class TAnalysisInfoPRI;
class TBasicData;
class TDataSetPRIHit;
class TGainPar;
class TPrimaryFileSet;

class TDataSourceAET3 : public TAEDataSource {
public:
    TDataSourceAET3();
    ~TDataSourceAET3() override;

    TSetKindMask SetKindsForAttributes(const TAttributes& Attrs) const override;
    TAttributes AttributesOfSetKinds(TSetKindMask Mask, const TAttributes& Attrs) const override;
    void SetAvailableAttributes() override;
    QString Caption() const override;
    bool ApplyStartDelay(int64_t ARefTime) override;
    bool FirstReset() override;
    int64_t GetFirstTime() const override;
    TProcessResult DoNextEx(int Counter, TProcessMode AProcessMode, int MaxTimeMS) override;
    void CreateEventSet(PEvent Event, const TOnDataSet& AOnEventData) override;
    void CreateLocSet(PLocationResult LocResult, const TOnDataSet& AOnLocationData) override;
    // The set kept for the next hit is given back first.
    void OnCloseSection() override;
    // Opens the file and its setup; named while a step runs, it is taken when the
    // step has ended (a data handler may name the next file).
    void SetFileName(const QString& Value) override;
    // Opens the file by its name again, as naming it does: the passes from
    // now on read the recording that it holds now, with its parameters,
    // labels and identity (another may have been written over the one opened
    // before). False when it is no PRI file of this generation now. Not while
    // a step runs.
    bool OpenAgain();
    // OpenAgain unless the file under the name still holds the recording
    // that the passes read: the file opened, whose header, first set and set
    // read last are as they were read, with no fewer sets than were read, and
    // that no pass found changed. True when the passes read the file as it
    // is now. Not while a step runs.
    bool TakeFileAsItIsNow();
    // Holds the extent of the passes over a file read offline: the header is
    // read now, and until ReleaseExtent, or until the file is opened again, a
    // Reset does not read it again, so that every pass reads the file up to
    // the sets that it counts now (the passes of one conversion of a file
    // that is still being written). A pass that finds, at its first set, the
    // file's header counting fewer sets ends as one over a changed recording
    // (RecordingChanged): the recording was begun anew or cut since. Not while
    // a step runs.
    void HoldExtent();
    void ReleaseExtent() { FExtentHeld = false; }
    int32_t GetSetsOnFile() const override;
    bool LoadParametersFromData() override;
    int64_t GetTimeBase() const override;
    int64_t GetLastFileTime() const override;
    double GetCurrentDataSizeMB() const override;
    QString GetFirstTimeString(bool IncludeMS) const override;
    QString GetLastTimeString(bool IncludeMS) const override;
    void UpdateReadHeader() override;
    // The base; online, the pass's recording has then ended: when the pass is
    // at the end of the sets read, it ends there, also when the recording is
    // reported running again before the next step.
    void DoAcqInvalid() override;
    // Rebuilds the label list and the label markers. The window thread never waits
    // for a step: while one runs on another thread, the rebuild is left to the end
    // of that step and the result is false.
    bool CheckForNewLabels() override;
    bool FormatValid() override;
    bool RecordingChanged() const override { return FRecordingChanged.load(); }
    QString UncountedSets() const override { return FUncountedSets; }

    TPrimaryFileSet* PRIFile() const { return FPRIFile.get(); }
    TAnalysisInfoPRI* Info() const { return FInfo.get(); }
    int32_t LastLabelID() const { return FLastLabelID; }

protected:
    void CreateBasicData() override;
    void DestroyBasicData() override;
    bool DoReset() override;
    // One set of the file to its handler (file mutex held by the step).
    TReadResult ReadNextSet() override;
    // A set through ReadNextSet, then the sets that follow it in the buffered
    // page, each straight to its handler.
    TReadResult ReadSets(int& ALeft, TProcessResult& AEnd) override;
    bool TerminationReached() const override { return FLastSetNo >= FStepTermSet; }
    // The analysis info and the gain records of the generation.
    virtual std::unique_ptr<TAnalysisInfoPRI> NewAnalysisInfo() const;
    virtual std::unique_ptr<TGainPar> NewGainPar() const;

    virtual void HandleDirectorySet(const TAnySet& ASet);
    virtual void HandleAttentionSet(const TAnySet& ASet);
    virtual void HandleParametricSet(const TAnySet& ASet);
    virtual void HandleStatusSet(const TAnySet& ASet);
    virtual void HandleHitSet(const TAnySet& ASet);
    virtual void HandleLabelSet(const TAnySet& ASet);
    virtual void HandleDateTimeSet(const TAnySet& ASet);
    virtual void HandleUnknownSet(const TAnySet& ASet);
    virtual void HandleDummySet(const TAnySet& ASet);

    // The label markers from the file's label list.
    void BuildLabelMarkers();

private:
    using THandler = void (TDataSourceAET3::*)(const TAnySet&);
    static constexpr int HandlerCount = dsDateTime + 1;

    // The set just read (the file's current set) to the handler of its kind.
    void TakeSet(const TAnySet& ASet);
    // The first set of a pass, with the parametric set and the label in force.
    TReadResult ReadFirstSet(TAnySet& ASet);
    // After a failed read of set ASetNo: the end of the data when the file
    // holds no such set, else rrReadError with ReadError naming the set and why.
    TReadResult EndOrUnreadable(int32_t ASetNo);
    // The label list and markers again, the file left on its current set.
    void RebuildLabels();
    bool ClientsFor(uint8_t AKind) const;
    // The feature data of the hit's TR index from the feature file, waiting for
    // them as long as they may still come (apart, and never taken into the hit's
    // handler: few hits have them, and its frame would cost every hit).
    [[gnu::noinline]] void AttachFeatures(TDataSetPRIHit* ASet, uint8_t AChannel);
    // The running time of a hit or status set, and its TR index.
    void TakeShortTime(const TAnySet& ASet);
    void TakeTRIndex(uint16_t ALowWord);
    bool ReceiverOnlineRunning() const;
    template <typename TSet, typename TSource>
    void DeliverBuiltSet(TGeneralSetID AKind, TSource ASource, const TOnDataSet& AHandler);

    std::array<THandler, HandlerCount> FRespondOnSet{};
    int32_t FLastLabelID = 0;
    // The set number of the marker made for the last label met (0: none). The
    // marker itself is looked up, as the list may have been rebuilt meanwhile.
    int32_t FLastMarkerSetNo = 0;
    std::unique_ptr<TPrimaryFileSet> FPRIFile;
    std::unique_ptr<TAnalysisInfoPRI> FInfo;
    std::unique_ptr<TBasicData> FOwnedBasicData;
    int32_t FStepTermSet = 0; // the termination set number of the running step
    // Refreshes what other threads may read of the header (file mutex held).
    void HeaderRead();
    // What tells the recording of a pass from another one under the same name
    // (file mutex held): the header's lasting fields (format, generation and
    // tag) and the first data set (set 2, behind the directory of page 0) once
    // it is written; from the header in memory, or as the file holds them now
    // (RecordingInFile: the header read beside the one in memory, which an
    // offline pass keeps as it was opened). False when the header cannot be
    // read.
    TRecordingIdentity RecordingIdentity() const;
    // ASetsCounted (when given): the sets that the header in the file counts.
    bool RecordingInFile(TRecordingIdentity& ANow, int64_t* ASetsCounted = nullptr);
    // Whether the file, its header just read again, no longer holds the
    // recording of the pass: the acquisition program made it anew in place
    // (another tag, first set or last set read, or fewer sets than were read),
    // or another file has taken the name.
    bool RecordingReplaced();
    // The check of the recording as the pass reads it (file mutex held): the
    // file still holds the header and first set of the recording opened, and
    // the set read last as it was read. A pass checks at its first set, where
    // an online pass reaches the end of the written sets, and at its end;
    // AAnchor (nullptr: none) becomes the set read last. Between those every
    // page read in order is checked (PageFollowsTheSetRead): the set in front
    // of it, read with it, is still the set read last, and every kCheckPages
    // pages the header and first set are the recording's. A file that no
    // longer holds the recording ends the pass: RecordingChanged, with
    // ReadError telling so.
    // AWholeExtent: with the extent held, the file's header must also count
    // no fewer sets than the passes read.
    bool RecordingStillRead(const TAnySet& AAnchor, int32_t AAnchorSetNo,
                            bool AWholeExtent = false);
    bool PageFollowsTheSetRead();
    TReadResult ChangedWhileRead();
    // The pass's end (prEndOfData or its termination set) is checked once.
    TProcessResult CheckedEndOfPass(TProcessResult AResult);
    // At the end of the data of an offline pass (file mutex held): whether the
    // file holds sets that the header read by the pass does not count
    // (UncountedSets). A header read again and a set or two read beside the
    // page buffer: the walk's position stays.
    void LookBehindTheCount();
    // Reads the buffered page again in place (AReread; file mutex held): a
    // header update, a label rebuild. The set read last of a pass inside the
    // written sets (its end not reached) lies in that page; kept as it was
    // read, it must be there as it was after the read, else the file was
    // written over since and the pass ends (RecordingChanged) before any set
    // after it in the page is handed on. (At the end of the written sets, the
    // look at new sets compares the file with the set read last.)
    template <typename TReread>
    void ReadPageAgain(TReread AReread);
    // The set last handed on (a view into the page buffer, which only
    // ReadPageAgain and the reads of a walk fill), and its bytes kept while
    // the next page takes its place in the buffer.
    TAnySet FLastRead;
    std::array<uint8_t, TAnySet::Size> FBeforePage{};
    int32_t FBeforePageSetNo = 0;
    // The recording was taken for the passes over the file as it was opened;
    // the end of this pass was checked.
    bool FRecordingTaken = false;
    bool FEndChecked = false;
    // What UncountedSets says of the pass (written by the stepping thread).
    QString FUncountedSets;
    // The passes read up to the sets of the header in memory (HoldExtent).
    bool FExtentHeld = false;

    // Guards the PRI file object while it is stepped. The window thread, where the
    // acquisition state arrives, only ever tries it: when the file is busy, the
    // header update of a suspended recording is left to the stepping thread
    // (FHeaderUpdatePending), so the window thread never waits for a step whose
    // clients may be waiting for the window thread.
    mutable std::recursive_mutex FFileMutex;
    std::atomic<bool> FHeaderUpdatePending{false};
    std::atomic<bool> FLabelCheckPending{false};
    std::atomic<int32_t> FSetsOnFileSeen{0};
    std::atomic<int64_t> FLastFileTimeSeen{0};
    // The recording of the pass (file mutex held), and whether it has ended: the
    // acquisition program reported a new file, or the file holds another one.
    TRecordingIdentity FRecording;
    std::atomic<bool> FRecordingEnded{false};
    std::atomic<bool> FRecordingChanged{false};
};

} // namespace korvex
