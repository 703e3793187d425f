#include "lib/dataflow/source/data_source.h"

#include "lib/dataflow/source/stream_writer.h"
#include "lib/dataflow/source/text_file_dialog.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/model/acquisition/pax_converter.h"
#include "lib/model/fields/flt_variables.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

namespace korvex {

namespace {

const QString kNotAvailable = QStringLiteral("[n/a]");

QMutex gSupportMutex;
QString& SupportContactText() {
    static QString contact = QStringLiteral("the Korvex-Tamlin support");
    return contact;
}

void ErrorBox(const QString& AText) {
    dialogs::MessageDlg(AText, dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
}

// The name without its extension (the part after the last dot of the last name).
QString WithoutExtension(const QString& AName) {
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(AName.lastIndexOf(QLatin1Char('/')), AName.lastIndexOf(QLatin1Char('\\')));
    return dot > sep ? AName.left(dot) : AName;
}

} // namespace

int64_t HitsPerStep(TProcessMode AMode) {
    switch (AMode) {
    case pmNextHit: return 1;
    case pmNext1e1Hits: return 10;
    case pmNext1e2Hits: return 100;
    case pmNext1e3Hits: return 1000;
    case pmNext1e4Hits: return 10000;
    case pmNext1e5Hits: return 100000;
    case pmNext1e6Hits: return 1000000;
    case pmRun:
    case pmNextLabel:
    case pmNextLocation:
    case pmNextEvent: break;
    }
    return 0;
}

TDataSource::TDataSource()
    : FPaxConverter(std::make_unique<TPaxConverter>()), FVariables(std::make_unique<TFltVariables>()) {
    FCanProcess = true;
    FTraFile = GetNoneText();
    FFeatureFile = GetNoneText();
    FBaseFileName = GetNoneText();
}

TDataSource::~TDataSource() = default;

void TDataSource::AfterConstruction() {
    TDataServer::AfterConstruction();
    CreateBasicData();
}

void TDataSource::BeforeDestruction() {
    // The whole tree goes before the basic data it reads through.
    ClearDataClients();
    DestroyBasicData();
    FBasicData = nullptr;
    FImageHandler.reset();
    FVariables.reset();
    FPaxConverter.reset();
    {
        std::scoped_lock lock(FControlsMutex);
        FControls.Clear();
    }
    TDataServer::BeforeDestruction();
}

void TDataSource::CreateBasicData() {
    ErrorBox(QStringLiteral("TDataSource.CreateBasicData: BasicData not created."));
    std::abort();
}

void TDataSource::DestroyBasicData() {
    ErrorBox(QStringLiteral("TDataSource.DestroyBasicData: BasicData not destroyed."));
    std::abort();
}

void TDataSource::AddControl(TDataControl* AControl) {
    std::scoped_lock lock(FControlsMutex);
    FControls.Add(AControl);
}

TControlList TDataSource::Controls() const {
    std::scoped_lock lock(FControlsMutex);
    return FControls;
}

void TDataSource::ControlsLeft(TDataControl* AControl) {
    std::vector<TDataControl*> gone{AControl};
    for (size_t i = 0; i < gone.size(); ++i)
        if (auto* server = dynamic_cast<TDataServer*>(gone[i]))
            for (int k = 0; k < server->ClientCount(); ++k)
                gone.push_back(server->GetDataClient(k));
    std::scoped_lock lock(FControlsMutex);
    FControls.RemoveIf(
        [&gone](TDataControl* c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); });
}

void TDataSource::BuildControlList() {
    SortDataClientsByNodes();
    // Collected outside the lock (the walk calls into every control), then swapped in.
    TControlList tree;
    CallBack([&tree](TDataControl* c) { tree.Add(c); });
    {
        std::scoped_lock lock(FControlsMutex);
        FControls = tree;
    }
    for (int i = 0; i < tree.Count(); ++i) {
        TDataControl* c = tree.GetItem(i);
        c->SetID(i + 1);
        c->SetPTag(nullptr);
        c->SetOnNotifyModified(OnNotifyModified());
        c->SetServerID(c->DataServer() ? c->DataServer()->ID() : -1);
    }
}

void TDataSource::ConnectFromList(TControlList& AControlList) {
    AControlList.SortByID();
    BuildControlList();
    for (TDataControl* c : AControlList) {
        TDataServer* server = nullptr;
        {
            std::scoped_lock lock(FControlsMutex);
            server = dynamic_cast<TDataServer*>(FControls.FindControl(c->ServerID()));
        }
        if (!server) {
            ErrorBox(QStringLiteral("datactrl - ConnectFromList: DataServer not found. ServerID: ") +
                     QString::number(c->ServerID()));
            continue;
        }
        if (c->SetDataServer(server))
            AddControl(c);
    }
}

void TDataSource::GrabClients(TDataSource* Source) {
    // Grabbing from itself would move the first client to the end for ever. Each
    // client moves with its subtree, which takes this source's basic data.
    if (!Source || Source == this)
        return;
    while (Source->ClientCount() > 0) {
        TDataControl* client = Source->GetDataClient(0);
        client->SetDataServer(this);
        if (Source->ClientCount() > 0 && Source->GetDataClient(0) == client)
            break; // the client did not leave; do not loop for ever
    }
}

TDataServer* TDataSource::RebuildServerStructure(TDataControl* ADataControl) {
    if (!ADataControl)
        return this;
    std::vector<TDataControl*> chain;
    ADataControl->GetServerChain(chain);
    if (chain.size() <= 1)
        return this;
    TDataServer* server = this;
    try {
        for (TDataControl* element : chain) {
            if (!element->IsProcessor())
                continue;
            TDataControl* copy = element->Duplicate();
            auto* copyServer = dynamic_cast<TDataServer*>(copy);
            if (!copyServer) {
                Free(copy);
                continue;
            }
            copyServer->SetDataServer(server);
            server = copyServer;
        }
    } catch (const std::exception&) {
        ShowFatalError(QStringLiteral("datactrl.TDataSource.RebuildServerStructure"));
    }
    return server;
}

void TDataSource::NotifyTRDiagrams(int Value) {
    // The list is held for the whole round, so a Reset on a run thread renumbers the
    // tree before or after it. A notified control may change the list (free another
    // control, say): each one is looked up again when its turn comes.
    std::scoped_lock lock(FControlsMutex);
    const TControlList round = FControls;
    for (TDataControl* c : round)
        if (FControls.Contains(c) && c->ControlType() == dctTRDiagram)
            c->NotifyTRDiagram(Value);
}

QString TDataSource::GetFileNamePRI_Glm() const {
    QString result = QStringLiteral("File: ") + FBaseFileName;
    if (QString::compare(WithoutExtension(FSetupFileName), WithoutExtension(FBaseFileName), Qt::CaseInsensitive) != 0)
        result += QStringLiteral(", Glm: ") + FSetupFileName;
    return result;
}

bool TDataSource::AskForTextFile(std::unique_ptr<TStreamWriter>& TextWriter) {
    ITextFileDialog* dialog = TextFileDialog();
    if (!dialog)
        return false;
    TTextFileDialogRequest request;
    request.InitialDir = QFileInfo(FLastTxtFile).path();
    request.FileName = FLastTxtFile;
    TTextFileChoice choice;
    if (!dialog->Execute(request, choice))
        return false;
    FLastTxtFile = choice.FileName;
    auto writer = std::make_unique<TStreamWriter>(choice.FileName, choice.Encoding);
    if (!writer->Opened()) {
        ErrorBox(QStringLiteral("Error opening file: \r") + choice.FileName);
        TextWriter.reset();
        return false;
    }
    TextWriter = std::move(writer);
    return true;
}

void TDataSource::SetSupportContact(const QString& AContact) {
    QMutexLocker lock(&gSupportMutex);
    SupportContactText() = AContact;
}

QString TDataSource::SupportContact() {
    QMutexLocker lock(&gSupportMutex);
    return SupportContactText();
}

void TDataSource::ShowFatalError(const QString& Where) {
    ErrorBox(rtl::Format(QStringLiteral("An unexpected fatal error occurred in %s."), {Where}) +
             QStringLiteral("\r\n\r\n") +
             rtl::Format(QStringLiteral("Please send the files you are working with to %s for inspection, "
                                        "before you change any of them."),
                         {SupportContact()}));
}

void TDataSource::RefillUserAttrMap() {
    if (!FBasicData)
        return;
    TUserAttrMapper& mapper = FBasicData->UserAttrMapper();
    mapper.Clear();
    for (TDataControl* c : Controls())
        if (c->ControlType() == dctUserAttr)
            if (auto* s = dynamic_cast<TDataServer*>(c))
                s->RegisterUserAttributes();
    mapper.UpdateJumpMap();
}

bool TDataSource::Reset() {
    // Only tried: the window thread never waits for a step on another thread.
    std::unique_lock lock(FStepMutex, std::try_to_lock);
    if (!lock.owns_lock() || FStepDepth > 0) {
        FResetPending = true;
        return true;
    }
    FResetPending = false;
    return DoReset();
}

bool TDataSource::DoReset() {
    BuildControlList();
    RefillUserAttrMap();
    const bool result = TDataServer::Reset();
    if (FBasicData)
        FBasicData->Reset();
    BuildControlList();
    SetUserBreak(false);
    FDelayedStart = false;
    FHitCounter = 0;
    FStepEnd = false;
    FEndClosed = false;
    FReadError.clear();
    return result;
}

QString TDataSource::GetAttrStr(TAttributeID AttrID) const {
    return FBasicData ? FBasicData->GetAttrStr(AttrID) : kNotAvailable;
}
QString TDataSource::GetAttrLongStr(TAttributeID AttrID) const {
    return FBasicData ? FBasicData->GetAttrLongStr(AttrID) : kNotAvailable;
}
QString TDataSource::GetAttrUnitStr(TAttributeID AttrID) const {
    return FBasicData ? FBasicData->GetAttrUnitStr(AttrID) : kNotAvailable;
}
QString TDataSource::GetAttrDescStr(TAttributeID AttrID) const {
    return FBasicData ? FBasicData->GetAttrDescStr(AttrID) : kNotAvailable;
}

// --- the step loop ------------------------------------------------------------

void TDataSource::NoteLabelDelivered() {
    if (FStepMode == pmNextLabel)
        FStepEnd = true;
}

void TDataSource::NoteEventDelivered() {
    if (FStepMode == pmNextEvent)
        FStepEnd = true;
}

void TDataSource::NoteLocationDelivered() {
    if (FStepMode == pmNextLocation || FStepMode == pmNextEvent)
        FStepEnd = true;
}

TDataSource::TStepGuard::TStepGuard(TDataSource& ASource) : FSource(ASource) {
    FSource.FStepMutex.lock();
    if (FSource.FStepDepth == 0)
        FSource.RunKeptForStepEnd(); // asked for between two steps
    ++FSource.FStepDepth;
}

TDataSource::TStepGuard::~TStepGuard() {
    if (--FSource.FStepDepth == 0)
        FSource.RunKeptForStepEnd(); // asked for during the step: nothing is in flight now
    FSource.FStepMutex.unlock();
}

void TDataSource::RunKeptForStepEnd() {
    if (FResetPending.exchange(false))
        DoReset();
    std::function<void()> deferred;
    {
        std::scoped_lock lock(FDeferredMutex);
        deferred.swap(FDeferred);
    }
    // The step lock is still held: no other step starts meanwhile.
    if (deferred)
        deferred();
}

bool TDataSource::DeferToStepEnd(std::function<void()> Action) {
    std::unique_lock lock(FStepMutex, std::try_to_lock);
    if (lock.owns_lock() && FStepDepth == 0)
        return false;
    std::scoped_lock deferredLock(FDeferredMutex);
    FDeferred = std::move(Action);
    return true;
}

TProcessResult TDataSource::RunStep(int Counter, TProcessMode AProcessMode, int MaxTimeMS) {
    TStepGuard step(*this);
    FStepMode = AProcessMode;
    FHitsPerStep = HitsPerStep(AProcessMode);
    FStepEnd = false;
    FStepMaxTimeMS = MaxTimeMS;
    if (TerminationReached())
        return prTermCriterion;
    if (MaxTimeMS > 0)
        FStepTimer.SetTime(MaxTimeMS);
    int left = Counter;
    while (left > 0) {
        TProcessResult end = prUndefined;
        switch (ReadSets(left, end)) {
        case rrEndOfData:
            // Once per end of data: later calls at the same end pass nothing.
            if (!FEndClosed) {
                FEndClosed = true;
                OnCloseSection();
            }
            return prEndOfData;
        case rrWaitOnline:
            if (UserBreak())
                return prUserBreak;
            return FStepEnd ? prTermCriterion : prWaitOnline;
        case rrReadError:
            // No end of data: the sets after the unreadable one are never seen.
            return prErrorBreak;
        case rrDelivered: break;
        }
        FEndClosed = false;
        if (end != prUndefined)
            return end;
    }
    return prMoreData;
}

TDataSource::TReadResult TDataSource::ReadSets(int& ALeft, TProcessResult& AEnd) {
    const TReadResult read = ReadNextSet();
    if (read == rrDelivered) {
        --ALeft;
        SetEndsStep(TerminationReached(), AEnd);
    }
    return read;
}

} // namespace korvex
