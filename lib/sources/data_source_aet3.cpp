#include "lib/sources/data_source_aet3.h"

#include "lib/dataflow/tree/data_server.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/online/file_being_written.h"
#include "lib/online/pri_receiver.h"
#include "lib/pri/eval/analysis_info_pri.h"
#include "lib/pri/eval/data_set_pri.h"
#include "lib/pri/eval/eval_pri_decode.h"
#include "lib/pri/feature/feature_file.h"
#include "lib/pri/file/pri_label.h"
#include "lib/pri/file/primary_file_set.h"
#include "lib/pri/gain/gain_par.h"
#include "lib/pri/setup/marker_list.h"
#include "lib/pri/setup/par_master.h"
#include "lib/settings/ae_system_type.h"
#include "lib/sources/companion_files.h"
#include "lib/sources/primary_recording.h"
#include "platform/rtl/binary.h"

#include <QFileInfo>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {

// How long a hit waits for its feature set.
constexpr int kFeatureWaitMS = 10000;

// Leaves the upper halves of ymm0 to ymm15 in their initial state where the
// processor has them. Left in use (by a 256-bit instruction without a vzeroupper
// after it, anywhere in the process), they make every legacy-SSE instruction of
// the step merge its result into them, one dependency more for each: a third
// more time for a conversion on some processors. Nothing lives in those halves
// across a call, so the step may clear them. The intrinsic (rather than an
// asm statement) tells the compiler which registers it changes.
#if defined(__x86_64__)
__attribute__((target("avx"))) void ZeroUpperVectorHalves() {
    _mm256_zeroupper();
}
#endif

void ClearUpperVectorHalves() {
#if defined(__x86_64__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ZeroUpperVectorHalves();
#endif
}
// How far back a pass that starts in mid-file looks for the last parametric set.
constexpr bool kSearchAllSets = false;
// Every page that a pass reads in order comes with the set in front of it,
// which is checked against the set read last; every kCheckPages pages (256 KiB,
// the read-ahead block of the TRA files) the file's header and first set are
// checked too, at the cost of two small positioned reads.
constexpr uint32_t kCheckPages = 32;

TAttributes Range(std::initializer_list<std::pair<int, int>> ranges) {
    TAttributes a;
    for (const auto& [first, last] : ranges)
        a.IncludeRange(TAttributeID(first), TAttributeID(last));
    return a;
}

// Attribute groups of the set kinds (attribute numbers).
const TAttributes& HitGroup() {
    static const TAttributes g = Range({{2, 11},
                                        {47, 53},
                                        {73, 74},
                                        {79, 86},
                                        {88, 88},
                                        {106, 108},
                                        {151, 151},
                                        {154, 154},
                                        {90, 105},
                                        {135, 138},
                                        {153, 153},
                                        {140, 141},
                                        {146, 149}});
    return g;
}
const TAttributes& ParametricGroup() {
    static const TAttributes g =
        Range({{15, 24}, {54, 54}, {56, 56}, {109, 109}, {126, 134}, {152, 152}});
    return g;
}
const TAttributes& LabelGroup() {
    static const TAttributes g = Range({{46, 46}});
    return g;
}
const TAttributes& StatusGroup() {
    static const TAttributes g = Range({{12, 12}, {89, 89}, {158, 158}});
    return g;
}
const TAttributes& EventGroup() {
    static const TAttributes g = Range({{1, 1}, {29, 42}, {44, 44}, {68, 68}, {150, 150}});
    return g;
}
const TAttributes& LocationGroup() {
    static const TAttributes g = Range(
        {{25, 27}, {43, 43}, {57, 58}, {87, 87}, {114, 115}, {117, 125}, {139, 139}, {155, 156}});
    return g;
}
// A_TimeMS (71) and A_TimeMSUSNS (157) belong here as much as the other time
// texts: without them a control that asks only for one of them would get no sets.
const TAttributes& TimeGroup() {
    static const TAttributes g = Range({{13, 14}, {69, 70}, {71, 71}, {112, 113}, {157, 157}});
    return g;
}

bool Meets(const TAttributes& a, const TAttributes& group) {
    return !(a * group).IsEmpty();
}

} // namespace

TDataSourceAET3::TDataSourceAET3() {
    FControlType = dctSourcePRI;
    FRespondOnSet[dsNone] = &TDataSourceAET3::HandleUnknownSet;
    FRespondOnSet[dsUnknown] = &TDataSourceAET3::HandleUnknownSet;
    FRespondOnSet[dsDirectory] = &TDataSourceAET3::HandleDirectorySet;
    FRespondOnSet[dsAttention] = &TDataSourceAET3::HandleAttentionSet;
    FRespondOnSet[dsParametric] = &TDataSourceAET3::HandleParametricSet;
    FRespondOnSet[dsStatus] = &TDataSourceAET3::HandleStatusSet;
    FRespondOnSet[dsHit] = &TDataSourceAET3::HandleHitSet;
    FRespondOnSet[dsLabel] = &TDataSourceAET3::HandleLabelSet;
    FRespondOnSet[dsDummy] = &TDataSourceAET3::HandleDummySet;
    FRespondOnSet[dsDateTime] = &TDataSourceAET3::HandleDateTimeSet;
    ParMaster().SetSystemType(stTov3);
}

TDataSourceAET3::~TDataSourceAET3() = default;

std::unique_ptr<TAnalysisInfoPRI> TDataSourceAET3::NewAnalysisInfo() const {
    return TAnalysisInfo::Create<TAnalysisInfoPRIT3>();
}

std::unique_ptr<TGainPar> TDataSourceAET3::NewGainPar() const {
    return std::make_unique<TGainPar>();
}

void TDataSourceAET3::CreateBasicData() {
    FInfo = NewAnalysisInfo();
    FInfo->FOnNotifyCalStart = [this] { NotifyCalStart(); };
    FInfo->FOnNotifyCalEnd = [this] { NotifyCalEnd(); };
    FOwnedBasicData = std::make_unique<TBasicData>(FInfo.get());
    SetOwnBasicData(FOwnedBasicData.get());
}

void TDataSourceAET3::DestroyBasicData() {
    FOwnedBasicData.reset();
    FInfo.reset();
}

void TDataSourceAET3::SetFileName(const QString& Value) {
    // The running step reads the file and the setup up to its last set.
    if (DeferToStepEnd([this, Value] { SetFileName(Value); }))
        return;
    TAEDataSource::SetFileName(Value);
    OpenAgain();
}

bool TDataSourceAET3::OpenAgain() {
    {
        std::scoped_lock lock(FFileMutex);
        // Nothing of the old file object is looked at again.
        FLastRead = TAnySet();
        FPRIFile = std::make_unique<TPrimaryFileSet>(FFileName);
    }
    return FirstReset();
}

bool TDataSourceAET3::TakeFileAsItIsNow() {
    {
        std::scoped_lock lock(FFileMutex);
        TRecordingIdentity now;
        int64_t sets = 0;
        if (FPRIFile && FRecordingTaken && !FRecordingChanged &&
            NameTarget(FFileName, *FPRIFile) == TNameTarget::TheOpenFile &&
            RecordingInFile(now, &sets) && sets >= FLastSetNo &&
            FRecording.HeldIn(now, *FPRIFile) == THeldRecording::Same)
            return true;
    }
    return OpenAgain();
}

void TDataSourceAET3::HoldExtent() {
    std::scoped_lock lock(FFileMutex);
    if (!FPRIFile)
        return;
    ReadPageAgain([this] { FPRIFile->UpdateReadHeader(); });
    HeaderRead();
    FExtentHeld = true;
}

bool TDataSourceAET3::FirstReset() {
    bool valid = false;
    {
        std::scoped_lock lock(FFileMutex);
        // The file as it is opened now.
        FExtentHeld = false;
        if (!FPRIFile || !FPRIFile->OpenFileRead())
            return false;
        HeaderRead();
        // The passes compare the file with the recording opened now.
        FRecordingTaken = false;
        FRecordingChanged = false;
        FLastRead = TAnySet();
    }
    valid = FormatValid();
    if (!valid || FTestOpenOnly)
        return valid;
    if (LoadParameters()) {
        // The converter tool wrote 8 MHz where the hardware counts at 10 MHz.
        if (ParMaster().WrittenBy() == wbPACToPRI) {
            TBaseClock tenMHz;
            BaseClockFromMHz(tenMHz, 10);
            for (int i = 1; i <= ParMaster().Count(); ++i)
                if (TParAdmin* admin = ParMaster().Items(i);
                    admin && admin->TimeBaseRate() == 8000000)
                    admin->SetTRBaseClock(tenMHz);
        }
        if (MarkerList().Count() == 0) {
            std::scoped_lock lock(FFileMutex);
            FPRIFile->CreateLabelList();
            FPRIFile->ResetRead();
            BuildLabelMarkers();
        }
        const QString tra = CompanionFileName(FFileName, QStringLiteral(".tra"));
        SetTraFile(QFileInfo(tra).isFile() ? tra : QStringLiteral("<none>"));
    }
    return Reset();
}

void TDataSourceAET3::BuildLabelMarkers() {
    TMarkerList& markers = MarkerList();
    markers.Clear();
    FLastMarkerSetNo = 0;
    markers.AddStartOfFile();
    FLastLabelID = 0;
    for (int i = FPRIFile->LabelCount(); i >= 1; --i) {
        const TPRILabel* label = FPRIFile->Labels(i);
        if (!label || label->DataSetNo() <= 1)
            continue;
        if (TMarker* m = markers.AddLabel(label->LabelNumText(), label->DataSetNo(), false))
            m->SetTimeMarker(label->TimeMarker());
        FLastLabelID = std::max(FLastLabelID, label->Number());
        // A dated label pairs PRI time and calendar time for the parameter set in
        // force at that label.
        if (label->PRITimeSync().Valid)
            if (TParAdmin* admin = ParMaster().FindAdminForDataSet(label->DataSetNo(), false))
                admin->SetDateTimeSync(label->PRITimeSync());
    }
    markers.AddEndOfFile();
}

bool TDataSourceAET3::DoReset() {
    // 1. The feature file of the pass.
    FUseFeatureFile = false;
    SetFeatureFileObject(nullptr);
    if (FEnbFeatureFile && QFileInfo(FFeatureFileName).isFile()) {
        auto file = std::make_unique<TFeatureFile>(FFeatureFileName);
        if (file->OpenRead()) {
            FUseFeatureFile = true;
            if (FInfo)
                for (size_t k = 0; k < FInfo->FFeatureDescriptor.size(); ++k)
                    FInfo->FFeatureDescriptor[k] = uint8_t(file->Features()[k]);
            SetFeatureFileObject(std::move(file));
        }
    }
    {
        std::scoped_lock lock(FFileMutex);
        // 2./3.
        if (!FPRIFile)
            return false;
        if (!FExtentHeld)
            FPRIFile->UpdateReadHeader();
        HeaderRead();
        // Every pass over a file read offline is a pass over the recording
        // opened, and is checked against it and against the set kept at the last
        // check; online each pass takes the recording the file holds.
        if (!FRecordingTaken || GetOnline()) {
            FRecording = RecordingIdentity();
            FRecordingTaken = true;
        }
        FRecordingEnded = false;
        FEndChecked = false;
        FUncountedSets.clear();
        FLastRead = TAnySet();
        FileReset();
        // 4. The parameter set in force at the first set.
        FParAdmin = ParMaster().FindAdminForDataSet(FFirstSetNo, true);
        if (FInfo)
            FInfo->SetParAdmin(FParAdmin, PaxConverter(), &CalTimings());
    }
    // 5. (without the file mutex: the receivers are reached on the window thread)
    bool result = TAEDataSource::DoReset();
    // 6.
    std::scoped_lock lock(FFileMutex);
    TAnySet first;
    if (result && FPRIFile->GetSet(FFirstSetNo, first)) {
        if (FInfo)
            FInfo->FFirstTime = FInfo->FLastTime = FPRIFile->GetTimeFromSet(first);
    } else {
        result = false;
    }
    // 7.
    if (FInfo)
        FInfo->Update();
    return result;
}

bool TDataSourceAET3::FormatValid() {
    {
        std::scoped_lock lock(FFileMutex);
        if (!FPRIFile || FPRIFile->Header().Hardware == 1)
            return false;
    }
    return Reset();
}

bool TDataSourceAET3::LoadParametersFromData() {
    ParMaster().Clear();
    TParAdmin* admin = ParMaster().AddParAdmin();
    if (!admin)
        return false;
    std::unique_ptr<TGainPar> gain = NewGainPar();
    const bool result = gain->GainToAdmin(FFileName, *admin);
    admin->SetFirstSet(1, admin->TRAcqMode() == traAETR ? 1 : admin->FirstTRSet());
    return result;
}

void TDataSourceAET3::SetAvailableAttributes() {
    FSetsAvailable = TPrimarySetKinds((1u << dsAttention) | (1u << dsParametric) |
                                      (1u << dsStatus) | (1u << dsHit) | (1u << dsLabel));
    FAttrsAvailable = Range({{2, 24},
                             {28, 28},
                             {46, 54},
                             {56, 56},
                             {69, 74},
                             {79, 86},
                             {88, 89},
                             {106, 109},
                             {112, 113},
                             {126, 134},
                             {152, 152},
                             {154, 154},
                             {157, 158}});
    if (FUseFeatureFile && FeatureFileObject())
        FAttrsAvailable += FeatureFileObject()->GetAttrsAvailable();
}

TSetKindMask TDataSourceAET3::SetKindsForAttributes(const TAttributes& Attrs) const {
    TSetKindMask mask = 0;
    if (Meets(Attrs, HitGroup()))
        mask |= skmHit;
    if (Meets(Attrs, ParametricGroup()))
        mask |= skmParametric;
    if (Meets(Attrs, LabelGroup()))
        mask |= skmLabel;
    if (Meets(Attrs, StatusGroup()))
        mask |= skmStatus;
    if (Meets(Attrs, EventGroup()))
        mask |= skmEvent;
    if (Meets(Attrs, LocationGroup()))
        mask |= skmLocation;
    if (mask != 0)
        return mask;
    const bool channel = Attrs.Contains(A_Channel);
    if (Attrs.Contains(A_DSetNo))
        return channel ? skmHit : TSetKindMask(skmHit | skmParametric | skmStatus | skmLabel);
    if (channel)
        return skmHit;
    return Meets(Attrs, TimeGroup()) ? skmParametric : 0;
}

TAttributes TDataSourceAET3::AttributesOfSetKinds(TSetKindMask Mask,
                                                  const TAttributes& Attrs) const {
    if (Mask & skmLocation)
        Mask |= skmEvent;
    if (Mask & skmEvent)
        Mask |= skmHit;
    TAttributes result;
    if (Mask & skmHit)
        result += Attrs * HitGroup();
    if (Mask & skmParametric)
        result += Attrs * ParametricGroup();
    if (Mask & skmLabel)
        result += Attrs * LabelGroup();
    if (Mask & skmStatus)
        result += Attrs * StatusGroup();
    if (Mask & skmEvent)
        result += Attrs * EventGroup();
    if (Mask & skmLocation)
        result += Attrs * LocationGroup();
    return result;
}

QString TDataSourceAET3::Caption() const {
    return QStringLiteral("Tov3: ") + QFileInfo(FFileName).fileName();
}

bool TDataSourceAET3::ApplyStartDelay(int64_t ARefTime) {
    if (!FInfo)
        return false;
    FInfo->FDelayOffset = FInfo->FFirstTime - ARefTime;
    FInfo->Update();
    return FInfo->FDelayOffset != 0;
}

int64_t TDataSourceAET3::GetFirstTime() const {
    return FInfo ? FInfo->FFirstTime : 0;
}
int64_t TDataSourceAET3::GetTimeBase() const {
    return FInfo ? FInfo->FTimeBase : 1;
}

void TDataSourceAET3::HeaderRead() {
    FSetsOnFileSeen = FPRIFile ? FPRIFile->SetsOnFile() : 0;
    FLastFileTimeSeen = FPRIFile ? FPRIFile->GetTimeFromHeader() : 0;
}

TRecordingIdentity TDataSourceAET3::RecordingIdentity() const {
    return FPRIFile ? PrimaryRecordingIdentity(*FPRIFile) : TRecordingIdentity();
}

bool TDataSourceAET3::RecordingInFile(TRecordingIdentity& ANow, int64_t* ASetsCounted) {
    return PrimaryRecordingInFile(*FPRIFile, ANow, ASetsCounted);
}

bool TDataSourceAET3::RecordingReplaced() {
    return NameTarget(FFileName, *FPRIFile) == TNameTarget::Another ||
           FPRIFile->SetsOnFile() < FLastSetNo ||
           FRecording.HeldIn(RecordingIdentity(), *FPRIFile) != THeldRecording::Same;
}

bool TDataSourceAET3::RecordingStillRead(const TAnySet& AAnchor, int32_t AAnchorSetNo,
                                         bool AWholeExtent) {
    TRecordingIdentity now;
    int64_t sets = 0;
    if (!RecordingInFile(now, &sets) || FRecording.HeldIn(now, *FPRIFile) != THeldRecording::Same)
        return false;
    // A recording begun anew in place keeps the sets of the old one behind its
    // own, where the set read last may still lie as it was read: the header
    // tells it, counting fewer sets than the extent held.
    if (AWholeExtent && FExtentHeld && sets < FPRIFile->SetsOnFile())
        return false;
    if (AAnchor && AAnchorSetNo >= 1)
        FRecording.TakeLastSet(PrimarySetPosition(AAnchorSetNo), AAnchor.Data(), TAnySet::Size);
    return true;
}

bool TDataSourceAET3::PageFollowsTheSetRead() {
    FRecording.TakeLastSet(PrimarySetPosition(FBeforePageSetNo), FBeforePage.data(), TAnySet::Size);
    const uint8_t* now = FPRIFile->SetBeforePage();
    const THeldRecording held =
        now ? FRecording.LastSetIs(now) : FRecording.LastSetHeldIn(*FPRIFile);
    if (held != THeldRecording::Same)
        return false;
    if (FPRIFile->PageIndex() % kCheckPages != 0)
        return true;
    TRecordingIdentity begins;
    return RecordingInFile(begins) && FRecording.BeginsAs(begins) == THeldRecording::Same;
}

TDataSource::TReadResult TDataSourceAET3::ChangedWhileRead() {
    FRecordingChanged = true;
    FReadError = ChangedWhileReadText(FFileName, OutputsIncomplete({}));
    return rrReadError;
}

TProcessResult TDataSourceAET3::CheckedEndOfPass(TProcessResult AResult) {
    // A pass whose recording the acquisition program ended has read it to its
    // end: the file now holds the next one.
    const bool end = (AResult == prEndOfData && !FRecordingEnded) ||
                     (AResult == prTermCriterion && TerminationReached());
    if (!end || FEndChecked)
        return AResult;
    FEndChecked = true;
    // The set kept at the last page edge (or the first set), then the set
    // read last.
    if (!RecordingStillRead(FLastRead, FLastSetNo) || !RecordingStillRead(TAnySet(), 0)) {
        ChangedWhileRead();
        return prErrorBreak;
    }
    // Online, the acquisition program tells where the written sets end; the
    // passes of a held extent read the sets counted when it was taken.
    if (AResult == prEndOfData && !GetOnline() && !FExtentHeld)
        LookBehindTheCount();
    return AResult;
}

void TDataSourceAET3::LookBehindTheCount() {
    TRecordingIdentity now;
    int64_t counted = 0;
    if (!RecordingInFile(now, &counted))
        return;
    const int64_t read = FPRIFile->SetsOnFile();
    if (counted != read)
        FUncountedSets = QStringLiteral("The header of the file '%1' changed while it was read: "
                                        "it counted %2 sets, and counts %3 now.")
                             .arg(FFileName)
                             .arg(read)
                             .arg(counted);
    else if (PrimarySetWrittenBehind(*FPRIFile, read))
        FUncountedSets = QStringLiteral("The file '%1' holds more sets than its header counts: "
                                        "set %2 is written behind the %3 sets that it counts.")
                             .arg(FFileName)
                             .arg(read + 1)
                             .arg(read);
}

void TDataSourceAET3::DoAcqInvalid() {
    TAEDataSource::DoAcqInvalid();
    if (GetOnline())
        FRecordingEnded = true;
}

int64_t TDataSourceAET3::GetLastFileTime() const {
    return FLastFileTimeSeen;
}

int32_t TDataSourceAET3::GetSetsOnFile() const {
    return FSetsOnFileSeen;
}

double TDataSourceAET3::GetCurrentDataSizeMB() const {
    std::unique_lock lock(FFileMutex, std::try_to_lock);
    if (lock.owns_lock() && FPRIFile)
        return double(FPRIFile->CurrentDataSizeMB());
    return TAEDataSource::GetCurrentDataSizeMB();
}

QString TDataSourceAET3::GetFirstTimeString(bool IncludeMS) const {
    return FInfo ? AcqTimeString(FInfo->FFirstTime, FInfo->FTimeBase, IncludeMS) : QString();
}

QString TDataSourceAET3::GetLastTimeString(bool IncludeMS) const {
    return FInfo ? AcqTimeString(FInfo->FLastTime, FInfo->FTimeBase, IncludeMS) : QString();
}

template <typename TReread> void TDataSourceAET3::ReadPageAgain(TReread AReread) {
    // (A pass whose end was checked has read what it read.)
    const bool inPass = FLastRead && !FEndOfFile && !FRecordingEnded && !FEndChecked;
    std::array<uint8_t, TAnySet::Size> kept{};
    if (inPass)
        std::memcpy(kept.data(), FLastRead.Data(), kept.size());
    AReread();
    if (inPass && (FPRIFile->CurrentSetNo() != FLastSetNo ||
                   std::memcmp(kept.data(), FLastRead.Data(), kept.size()) != 0))
        FRecordingChanged = true;
}

void TDataSourceAET3::UpdateReadHeader() {
    std::unique_lock lock(FFileMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        FHeaderUpdatePending = true;
        return;
    }
    if (FPRIFile) {
        ReadPageAgain([this] { FPRIFile->UpdateReadHeader(); });
        HeaderRead();
    }
}

bool TDataSourceAET3::CheckForNewLabels() {
    std::unique_lock lock(FFileMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        FLabelCheckPending = true; // the stepping thread does it when its step ends
        return false;
    }
    RebuildLabels();
    return true;
}

void TDataSourceAET3::RebuildLabels() {
    if (!FPRIFile)
        return;
    ReadPageAgain([this] {
        const int32_t current = FPRIFile->CurrentSetNo();
        FPRIFile->CreateLabelList();
        FPRIFile->ResetRead();
        BuildLabelMarkers();
        TAnySet set;
        if (current > 0)
            FPRIFile->GetSet(current, set);
    });
}

bool TDataSourceAET3::ReceiverOnlineRunning() const {
    const TPRIReceiver* r = GetReceiver();
    return r && r->Online() && r->Running();
}

bool TDataSourceAET3::ClientsFor(uint8_t AKind) const {
    const auto& list = FClientLists[AKind];
    return list && !list->empty();
}

TProcessResult TDataSourceAET3::DoNextEx(int Counter, TProcessMode AProcessMode, int MaxTimeMS) {
    // The step lock first, then the file: a Reset asked for meanwhile runs when
    // the guard ends, after the file lock is given back.
    TStepGuard step(*this);
    std::scoped_lock lock(FFileMutex);
    if (!FPRIFile || !FInfo)
        return prErrorBreak;
    if (FHeaderUpdatePending.exchange(false)) {
        // Left by a suspend message while the file was busy.
        ReadPageAgain([this] { FPRIFile->UpdateReadHeader(); });
        HeaderRead();
        FLastValidSet = FSetsOnFileSeen.load();
    }
    if (FRecordingChanged) {
        // The file holds another recording than the one opened: every pass ends.
        ChangedWhileRead();
        return prErrorBreak;
    }
    FStepTermSet = MarkerList().TermSet();
    ClearUpperVectorHalves();
    const TProcessResult result = CheckedEndOfPass(RunStep(Counter, AProcessMode, MaxTimeMS));
    FInfo->ReleaseSpareHitSet();
    if (FLabelCheckPending.exchange(false))
        RebuildLabels(); // asked for by the window thread during the step
    return result;
}

TDataSource::TReadResult TDataSourceAET3::EndOrUnreadable(int32_t ASetNo) {
    // The header counts the sets written completely: one beyond them is the end
    // of the data. One within them that cannot be read is a fault of the file
    // (cut short, or a read error), never a quiet end: what follows it would be
    // lost unseen. (A file still being recorded, followed through the
    // receiver, waits at its last complete set before this is asked.)
    if (ASetNo > FPRIFile->SetsOnFile())
        return rrEndOfData;
    const int64_t pageEnd = TPrimaryFilePage::DataStart +
                            int64_t(TPrimaryFilePage::PageSize) *
                                ((int64_t(ASetNo) - 1) / TPrimaryFilePage::SetsPerPage + 1);
    const int64_t size = FPRIFile->Size();
    QString reason;
    if (size < pageEnd)
        reason = QStringLiteral("the file ends after %1 bytes, before the end of the page that "
                                "holds it (the file has been cut short)")
                     .arg(size);
    else if (FPRIFile->Error() != 0)
        reason = FPRIFile->GetErrorMessage();
    else
        reason = QStringLiteral("the read failed");
    FReadError = QStringLiteral("Set %1 of the file '%2' cannot be read: %3.")
                     .arg(ASetNo)
                     .arg(FFileName, reason);
    return rrReadError;
}

TDataSource::TReadResult TDataSourceAET3::ReadFirstSet(TAnySet& ASet) {
    if (!FPRIFile->GetSet(FFirstSetNo, ASet)) {
        if (!GetReceiver() || !GetReceiver()->Online())
            return EndOrUnreadable(FFirstSetNo);
        // Nothing written yet: the recording starts afresh.
        FEndOfFile = true;
        MarkerList().Clear();
        FLastMarkerSetNo = 0;
        FLastLabelID = 0;
        return rrWaitOnline;
    }
    const TPrimarySets kind = FPRIFile->GetTypeOfSet(ASet);
    if ((kind == dsStatus || kind == dsHit) && !FInfo->LastPaxSet()) {
        // A pass that starts in mid-file: the hits get the parametric set in
        // force, which no client sees.
        TAnySet pax;
        if (FPRIFile->FindPrevSpecialSet(dsParametric, FFirstSetNo, pax, kSearchAllSets)) {
            FInfo->FLastTime = FPRIFile->GetTimeFromSet(pax);
            FInfo->FDataSetNo = FPRIFile->CurrentSetNo();
            ++FInfo->FLogSetNo;
            auto* paxSet = static_cast<TDataSetPRIPax*>(FInfo->CreateDataSet(gsid_PRI_Pax));
            paxSet->Init(FInfo.get(), TParametricSet(pax));
            FInfo->SetLastPaxSet(paxSet);
            FInfo->DeAllocateDataSet(paxSet);
        }
        if (!FPRIFile->GetSet(FFirstSetNo, ASet))
            return EndOrUnreadable(FFirstSetNo);
    }
    if (const TPRILabel* label = FPRIFile->FindLabelForDataSet(FFirstSetNo))
        FInfo->SetLastLabelInfo(label->Number(), label->LabelNumText());
    // The first set of the pass is kept for the first check: the file still
    // holds the recording opened (also after another pass, and as far as the
    // extent held), and what the pass reads from here on is checked against
    // this set.
    if (!RecordingStillRead(ASet, FFirstSetNo, true))
        return ChangedWhileRead();
    FInfo->FFirstTime = FInfo->FLastTime = FPRIFile->GetTimeFromSet(ASet);
    FIsFirst = false;
    return rrDelivered;
}

TDataSource::TReadResult TDataSourceAET3::ReadNextSet() {
    // At the end of the written part of a recording.
    if (FEndOfFile && ReceiverOnlineRunning()) {
        // The recording of the pass has ended when the acquisition program has
        // reported a new file, also one reported running at once, or when the
        // file now holds another recording: its sets are not this one's. (A pass
        // that has read nothing yet takes the recording that comes.)
        if (FIsFirst)
            FRecordingEnded = false;
        else if (FRecordingEnded)
            return rrEndOfData;
        if (!FNewOnlineData)
            return rrWaitOnline;
        FPRIFile->UpdateReadHeader();
        HeaderRead();
        FNewOnlineData = false;
        if (FIsFirst) {
            FRecording = RecordingIdentity();
        } else if (RecordingReplaced()) {
            FRecordingEnded = true;
            return rrEndOfData;
        }
        FEndOfFile = false;
    }
    TAnySet set;
    if (FIsFirst) {
        if (const TReadResult first = ReadFirstSet(set); first != rrDelivered)
            return first;
    } else {
        // At the end of a page the set read last is kept while the next page
        // takes its place in the buffer; the read of that page brings the
        // bytes now in front of it, and a file written over since that set was
        // read shows there before any set of the page is handed on.
        const bool pageEdge = FPRIFile->SetIndex() == TPrimaryFilePage::SetsPerPage && FLastRead;
        if (pageEdge) {
            std::memcpy(FBeforePage.data(), FLastRead.Data(), FBeforePage.size());
            FBeforePageSetNo = FLastSetNo;
        }
        if (!FPRIFile->GetNextSet(set)) {
            // No further set (yet).
            if (!ReceiverOnlineRunning())
                return EndOrUnreadable(FPRIFile->CurrentSetNo() + 1);
            // The written sets read: what comes later is read after this set.
            if (!FEndOfFile && !RecordingStillRead(FLastRead, FLastSetNo))
                return ChangedWhileRead();
            FEndOfFile = true;
            return rrWaitOnline;
        }
        if (pageEdge && !PageFollowsTheSetRead())
            return ChangedWhileRead();
    }
    // The set read last also when a client's handler throws.
    FLastRead = set;
    TakeSet(set);
    return rrDelivered;
}

inline void TDataSourceAET3::TakeSet(const TAnySet& ASet) {
    // The TR index of the set before becomes the one to overtake.
    if (FInfo->FLastTRIndex != 0) {
        FInfo->FOvTRIndex = FInfo->FLastTRIndex;
        FInfo->FLastTRIndex = 0;
    }
    FLastSetNo = FPRIFile->CurrentSetNo();
    FInfo->FDataSetNo = FLastSetNo;
    const int kind = FPRIFile->GetTypeOfSet(ASet);
    // Hits, most sets of a file, are called without the table's indirection: its
    // entry for them is HandleHitSet, set once at creation.
    if (kind == dsHit) [[likely]]
        HandleHitSet(ASet);
    else if (kind >= 0 && kind < HandlerCount)
        (this->*FRespondOnSet[size_t(kind)])(ASet);
    else
        HandleUnknownSet(ASet);
}

TDataSource::TReadResult TDataSourceAET3::ReadSets(int& ALeft, TProcessResult& AEnd) {
    const TReadResult read = TDataSource::ReadSets(ALeft, AEnd);
    // The sets that follow inside the buffered page go to their handlers in this
    // loop, as ReadNextSet would hand them on; the first set of a pass, the end of
    // the written data and the page's edge are left to ReadNextSet. (The first two
    // change only when a set is read at the edge, or in a Reset, which waits for
    // the end of the step.)
    if (read != rrDelivered || AEnd != prUndefined || FIsFirst || FEndOfFile)
        return read;
    TAnySet set;
    int left = ALeft;
    while (left > 0 && FPRIFile->NextSetInPage(set)) {
        FLastRead = set;
        TakeSet(set);
        --left;
        if (SetEndsStep(TDataSourceAET3::TerminationReached(), AEnd))
            break;
    }
    ALeft = left;
    return read;
}

void TDataSourceAET3::OnCloseSection() {
    // The clients see only the sets that they keep live.
    if (FInfo)
        FInfo->ReleaseSpareHitSet();
    TAEDataSource::OnCloseSection();
}

void TDataSourceAET3::HandleDirectorySet(const TAnySet& ASet) {
    FInfo->FLastTime = FPRIFile->GetTimeFromSet(ASet);
}

void TDataSourceAET3::HandleAttentionSet(const TAnySet&) {}
void TDataSourceAET3::HandleUnknownSet(const TAnySet&) {}
void TDataSourceAET3::HandleDummySet(const TAnySet&) {}

void TDataSourceAET3::HandleParametricSet(const TAnySet& ASet) {
    FInfo->FLastTime = FPRIFile->GetTimeFromSet(ASet);
    ++FInfo->FLogSetNo;
    auto* set = static_cast<TDataSetPRIPax*>(FInfo->CreateDataSet(gsid_PRI_Pax));
    set->Init(FInfo.get(), TParametricSet(ASet));
    OnParametricData(set);
    FInfo->SetLastPaxSet(set);
    FInfo->DeAllocateDataSet(set);
}

void TDataSourceAET3::TakeShortTime(const TAnySet& ASet) {
    // Hit and status sets carry the low 32 bits; a Mid word below the one before
    // means the low part has wrapped, so the High word of the running time goes up.
    const uint64_t last = uint64_t(FInfo->FLastTime);
    uint64_t high = (last >> 32) & 0xFFFF;
    if (ASet.TimeMid() < ((last >> 16) & 0xFFFF))
        high = (high + 1) & 0xFFFF;
    FInfo->FLastTime = int64_t((high << 32) | ASet.TimeLowMid());
}

void TDataSourceAET3::TakeTRIndex(uint16_t ALowWord) {
    if (ALowWord == 0)
        return;
    const uint32_t dirTR = uint32_t(FPRIFile->GetTRIndexFromDirectory());
    const int32_t c = int32_t((dirTR & 0xFFFF0000u) | ALowWord);
    FInfo->FLastTRIndex = c < FInfo->FOvTRIndex ? c + 65536 : c;
}

void TDataSourceAET3::HandleStatusSet(const TAnySet& ASet) {
    const TStatusSet status(ASet);
    TakeShortTime(ASet);
    TakeTRIndex(status.TRSIndexLo());
    if (!ClientsFor(ckStatus))
        return;
    ++FInfo->FLogSetNo;
    auto* set = static_cast<TDataSetPRIStatus*>(FInfo->CreateDataSet(gsid_PRI_Status));
    set->Init(FInfo.get(), status);
    OnStatusData(set);
    FInfo->DeAllocateDataSet(set);
}

void TDataSourceAET3::HandleHitSet(const TAnySet& ASet) {
    const THitSet hit(ASet);
    TakeShortTime(ASet);
    TakeTRIndex(hit.TRIndexLo());
    if (!ClientsFor(ckHit))
        return;
    ++FInfo->FLogSetNo;
    // Delivered also when a client's handler throws: a set that a client keeps
    // then never goes on carrying the values decoded for the next hits.
    struct TDelivery {
        TAnalysisInfoPRI& Info;
        uint32_t Round;
        TDataSetPRIHit* Set;
        ~TDelivery() { Info.HitSetDelivered(Set, Round); }
    };
    {
        const TDelivery delivery{*FInfo, FInfo->ReleaseRound(), FInfo->NewHitSet(hit)};
        TDataSetPRIHit* set = delivery.Set;
        if (FUseFeatureFile && set->TRIndex() > 0) [[unlikely]]
            AttachFeatures(set, hit.Channel());
        FInfo->DecodeHitValues(set);
        // OnHitData of the server, written out here: called instead, its walk of
        // the clients stays out of line, as the server's virtual OnHitData shares it.
        Dispatch(ckHit, [set](TDataControl* c) { c->OnHitData(set); });
    }
    NoteHitDelivered();
}

void TDataSourceAET3::AttachFeatures(TDataSetPRIHit* ASet, uint8_t AChannel) {
    TFeatureFile* features = FeatureFileObject();
    if (!features)
        return;
    bool mayStillCome = false;
    if (features->FindNextFeatureSet(ASet->Time(), ASet->TRIndex(), AChannel, kFeatureWaitMS,
                                     mayStillCome)) {
        TFeatureData data{};
        const auto& values = features->FeatureSet().FeatureData;
        for (size_t k = 0; k < data.size() && k < values.size(); ++k)
            data[k] = values[k];
        ASet->SetFeatureData(data);
    } else if (!mayStillCome) {
        FUseFeatureFile = false;
    }
}

void TDataSourceAET3::HandleLabelSet(const TAnySet& ASet) {
    const TLabelSet label(ASet);
    const bool online = GetReceiver() && GetReceiver()->Online();
    TParAdmin* admin = ParMaster().FindAdminForDataSet(FLastSetNo, online);
    bool newSection = false;
    if (admin != FParAdmin) {
        OnCloseSection();
        FParAdmin = admin;
        FInfo->SetParAdmin(FParAdmin, PaxConverter(), &CalTimings());
        if (FEnbFeatureFile && FeatureFileObject())
            FUseFeatureFile = true;
        newSection = true;
    }
    ++FInfo->FLogSetNo;
    auto* set = static_cast<TDataSetPRILabel*>(FInfo->CreateDataSet(gsid_PRI_Label));
    set->Init(FInfo.get(), label, newSection);
    FInfo->SetLastLabelInfo(set->LabelNo(), set->GetLabelNumText());
    if (FInfo->FShowTimeMarkers && set->LabelNo() > FLastLabelID) {
        FLastLabelID = set->LabelNo();
        if (TMarker* m = MarkerList().AddLabel(set->GetLabelNumText(), FLastSetNo, true)) {
            m->SetTimeMarker(FInfo->FLastTime);
            FLastMarkerSetNo = FLastSetNo;
        }
    }
    OnLabelData(set);
    FInfo->DeAllocateDataSet(set);
    NoteLabelDelivered();
}

void TDataSourceAET3::HandleDateTimeSet(const TAnySet& ASet) {
    FInfo->FLastTime = FPRIFile->GetTimeFromSet(ASet);
    ++FInfo->FLogSetNo;
    if (FLastMarkerSetNo != 0 && FLastMarkerSetNo == FLastSetNo - 1)
        if (TMarker* m = MarkerList().FindMarkerByDataSet(FLastMarkerSetNo))
            m->SetTimeMarker(FInfo->FLastTime);
    auto* set = static_cast<TDataSetPRIDateTime*>(FInfo->CreateDataSet(gsid_PRI_DateTime));
    set->Init(FInfo.get(), TDateTimeSet(ASet));
    FInfo->SetLastDateTimeInfo(set, set->DateTime());
    OnDateTimeData(set);
    FInfo->DeAllocateDataSet(set);
}

// Hands one event or location set, made from the pool, to the given handler.
template <typename TSet, typename TSource>
void TDataSourceAET3::DeliverBuiltSet(TGeneralSetID AKind, TSource ASource,
                                      const TOnDataSet& AHandler) {
    ++FInfo->FLogSetNo;
    auto* set = static_cast<TSet*>(FInfo->CreateDataSet(AKind));
    set->Init(FInfo.get(), ASource);
    if (AHandler)
        AHandler(set);
    FInfo->DeAllocateDataSet(set);
}

void TDataSourceAET3::CreateEventSet(PEvent Event, const TOnDataSet& AOnEventData) {
    DeliverBuiltSet<TDataSetPRIEvent>(gsid_PRI_Hit_Event, Event, AOnEventData);
    NoteEventDelivered();
}

void TDataSourceAET3::CreateLocSet(PLocationResult LocResult, const TOnDataSet& AOnLocationData) {
    DeliverBuiltSet<TDataSetPRILoc>(gsid_PRI_Hit_Loc, LocResult, AOnLocationData);
    NoteLocationDelivered();
}

} // namespace korvex
