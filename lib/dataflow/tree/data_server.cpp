#include "lib/dataflow/tree/data_server.h"

#include "lib/dataflow/tree/control_list.h"
#include "lib/model/fields/field_evaluator.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <algorithm>

namespace korvex {

TDataServer::TDataServer() = default;

template <typename F>
void TDataServer::ForEachClient(F&& AHandler) {
    const TClientVector snapshot = FDataClients;
    for (TDataControl* client : snapshot)
        if (std::find(FDataClients.begin(), FDataClients.end(), client) != FDataClients.end())
            AHandler(client);
}

void TDataServer::BeforeDestruction() {
    ClearDataClients();
    for (TDataControl* pending : FPendingClients) {
        pending->FDataServer = nullptr;
        pending->FBasicData = nullptr;
    }
    FPendingClients.clear();
    TDataControl::BeforeDestruction();
}

void TDataServer::ClearDataClients() {
    ClearClientLists();
    while (!FDataClients.empty()) {
        TDataControl* client = FDataClients.back();
        FDataClients.pop_back();
        Free(client);
    }
}

TDataControl* TDataServer::GetDataClient(int Index) const {
    CheckListIndex(Index, ClientCount());
    return FDataClients[size_t(Index)];
}

void TDataServer::ClearClientLists() {
    for (auto& list : FClientLists) {
        // A list that a dispatch loop is walking lives on until the walks end.
        if (list && FDispatchDepth > 0)
            FRetiredLists.push_back(std::move(list));
        list.reset();
    }
}

void TDataServer::BuildClientLists() {
    auto append = [this](TClientKind AKind, TDataControl* AClient) {
        if (!FClientLists[AKind])
            FClientLists[AKind] = std::make_shared<TClientVector>();
        FClientLists[AKind]->push_back(AClient);
    };
    for (TDataControl* client : FDataClients) {
        TSetKindMask mask = client->RequiredSetKinds();
        if (auto* server = dynamic_cast<TDataServer*>(client); server && !server->Enabled())
            continue;
        if (mask & skmParametric)
            append(ckParametric, client);
        if (mask & skmStatus)
            append(ckStatus, client);
        if (mask & skmHit) {
            append(ckHit, client);
            mask |= skmEvent;
        }
        if (mask & skmLabel) {
            append(ckLabel, client);
            append(ckDateTime, client);
        }
        if (mask & skmCalibration)
            append(ckPulsingNotify, client);
        if (mask & skmEvent) {
            append(ckEvent, client);
            mask |= skmLocation;
        }
        if (mask & skmLocation)
            append(ckLocation, client);
    }
}

void TDataServer::AddClient(TDataControl* Item) { FDataClients.push_back(Item); }

void TDataServer::RemoveClient(TDataControl* Item) {
    auto it = std::find(FDataClients.begin(), FDataClients.end(), Item);
    if (it != FDataClients.end())
        FDataClients.erase(it);
    FPendingClients.erase(std::remove(FPendingClients.begin(), FPendingClients.end(), Item), FPendingClients.end());
    // Loops that are walking a per-kind list skip the removed client: the list a
    // loop walks is a current one or one retired while it walks.
    if (FDispatchDepth > 0) {
        const auto skip = [Item](const std::shared_ptr<TClientVector>& AList) {
            if (AList)
                std::replace(AList->begin(), AList->end(), Item, static_cast<TDataControl*>(nullptr));
        };
        std::for_each(FClientLists.begin(), FClientLists.end(), skip);
        std::for_each(FRetiredLists.begin(), FRetiredLists.end(), skip);
    }
    ClearClientLists();
    BuildClientLists();
}

void TDataServer::NotifyServerTree() {
    ForEachClient([](TDataControl* c) {
        if (auto* s = dynamic_cast<TDataServer*>(c))
            s->NotifyServerTree();
    });
}

bool TDataServer::CartToWorld(float, float, float, float& L, float& B) const {
    L = 0;
    B = 0;
    return false;
}

QString TDataServer::ServerTreeID(TIDVisible IDVisible) const {
    if (IDVisible == idvNone || IDVisible == idvSelfOnly)
        return QString();
    const QString above = FDataServer ? FDataServer->ServerTreeID(IDVisible) : QString();
    return above + TreeIDCaption(idvSelfOnly, false) + QLatin1Char('\\');
}

QString TDataServer::MacroValue(const QString& AMacro) const {
    const QString value = FUserTexts.Values(AMacro);
    if (!value.isEmpty())
        return value;
    return FDataServer ? FDataServer->MacroValue(AMacro) : QStringLiteral("[n/a]");
}

QString TDataServer::UserTextName(int Index) { return rtl::Format(QStringLiteral("UserText%.2d"), {Index}); }

QString TDataServer::UserTextValue(const QString& AName) const { return FUserTexts.Values(AName); }

void TDataServer::AddUserMacrosTo(TFieldEvaluator& AEvaluator) const {
    if (FDataServer)
        FDataServer->AddUserMacrosTo(AEvaluator);
    for (int index = 1; index <= 10; ++index) {
        const QString name = UserTextName(index);
        AEvaluator.AddField(rtl::Format(QStringLiteral("=[%s]"), {name}),
                            rtl::Format(QStringLiteral("User defined text #%d"), {index}), MacroValue(name));
    }
}

void TDataServer::AddPrivatePainters2D(TAttributeID AXAttr, TAttributeID AYAttr,
                                       TPaintHookList2D& APrePaintList,
                                       TPaintHookList2D& APostPaintList,
                                       TClickHookList2D& AClickList) {
    if (FDataServer)
        FDataServer->AddPrivatePainters2D(AXAttr, AYAttr, APrePaintList, APostPaintList, AClickList);
}

void TDataServer::AddPrivatePainters3D(TAttributeID AXAttr, TAttributeID AYAttr,
                                       TAttributeID AZAttr, TPaintHookList3D& APrePaintList,
                                       TPaintHookList3D& APostPaintList,
                                       TClickHookList3D& AClickList) {
    if (FDataServer)
        FDataServer->AddPrivatePainters3D(AXAttr, AYAttr, AZAttr, APrePaintList, APostPaintList, AClickList);
}

bool TDataServer::GetPrivateInformation(int, const TPrivateInformation*& Data) const {
    Data = nullptr;
    return false;
}

TSetKindMask TDataServer::RequiredSetKinds() const {
    TSetKindMask mask = TDataControl::RequiredSetKinds();
    for (TDataControl* client : FDataClients)
        mask |= client->RequiredSetKinds();
    return mask;
}

bool TDataServer::SetDataServer(TDataServer* AValue) {
    if (IsInOwnSubtree(AValue))
        return false;
    if (FBasicData && AValue != FDataServer)
        BeforeReconnect();
    return TDataControl::SetDataServer(AValue);
}

bool TDataServer::Reset() {
    const bool result = TDataControl::Reset();
    ClearClientLists();
    ForEachClient([](TDataControl* c) { c->Reset(); });
    BuildClientLists();
    return result;
}

bool TDataServer::Ping() {
    if (FIsPing) {
        dialogs::MessageDlg(QStringLiteral("Achtung: Ping hat Rekursion detektiert!"), dialogs::TMsgDlgType::mtError,
                            {dialogs::TMsgDlgBtn::mbOK});
        return false;
    }
    FIsPing = true;
    bool result = true;
    for (size_t i = 0; i < FDataClients.size() && result; ++i)
        result = FDataClients[i]->Ping();
    FIsPing = false;
    return result && TDataControl::Ping();
}

void TDataServer::Heartbeat() {
    ForEachClient([](TDataControl* c) { c->Heartbeat(); });
}

void TDataServer::CallBack(const TDataControlProc& CallBackProc) {
    CallBackProc(this);
    ForEachClient([&](TDataControl* c) { c->CallBack(CallBackProc); });
}

void TDataServer::Update() {
    TDataControl::Update();
    ForEachClient([](TDataControl* c) { c->Update(); });
}

void TDataServer::SetIsProcessing(bool AValue) {
    TDataControl::SetIsProcessing(AValue);
    ForEachClient([AValue](TDataControl* c) { c->SetIsProcessing(AValue); });
}

void TDataServer::DoTranslate() {
    TDataControl::DoTranslate();
    ForEachClient([](TDataControl* c) { c->DoTranslate(); });
}

void TDataServer::ResetWarnings() {
    TDataControl::ResetWarnings();
    ForEachClient([](TDataControl* c) { c->ResetWarnings(); });
}

void TDataServer::GetWarnings(TMsgList& LvWarnings) {
    TDataControl::GetWarnings(LvWarnings);
    ForEachClient([&](TDataControl* c) { c->GetWarnings(LvWarnings); });
}

void TDataServer::OnCloseSection() {
    ForEachClient([](TDataControl* c) { c->OnCloseSection(); });
}

void TDataServer::OnParametricData(TDataSetGeneric* ASet) {
    Dispatch(ckParametric, [ASet](TDataControl* c) { c->OnParametricData(ASet); });
}
void TDataServer::OnStatusData(TDataSetGeneric* ASet) {
    Dispatch(ckStatus, [ASet](TDataControl* c) { c->OnStatusData(ASet); });
}
void TDataServer::OnHitData(TDataSetGeneric* ASet) {
    Dispatch(ckHit, [ASet](TDataControl* c) { c->OnHitData(ASet); });
}
void TDataServer::OnLabelData(TDataSetGeneric* ASet) {
    Dispatch(ckLabel, [ASet](TDataControl* c) { c->OnLabelData(ASet); });
}
void TDataServer::OnDateTimeData(TDataSetGeneric* ASet) {
    Dispatch(ckDateTime, [ASet](TDataControl* c) { c->OnDateTimeData(ASet); });
}
void TDataServer::OnEventData(TDataSetGeneric* ASet) {
    Dispatch(ckEvent, [ASet](TDataControl* c) { c->OnEventData(ASet); });
}
void TDataServer::OnLocationData(TDataSetGeneric* ASet) {
    Dispatch(ckLocation, [ASet](TDataControl* c) { c->OnLocationData(ASet); });
}
void TDataServer::NotifyCalStart() {
    Dispatch(ckPulsingNotify, [](TDataControl* c) { c->NotifyCalStart(); });
}
void TDataServer::NotifyCalEnd() {
    Dispatch(ckPulsingNotify, [](TDataControl* c) { c->NotifyCalEnd(); });
}

void TDataServer::BroadcastData(int Value) {
    ForEachClient([Value](TDataControl* c) { c->BroadcastData(Value); });
}

void TDataServer::Kill(TNotifyModifiedFlags Flags) {
    if (!FDataClients.empty())
        return;
    SetDataServer(nullptr);
    TDataControl::Kill(Flags);
}

bool TDataServer::ServerActivated() const { return FEnabled && (!FDataServer || FDataServer->ServerActivated()); }

namespace {

// Tree order: type, then ID (unnumbered last), then client count of servers, then
// caption by UTF-16 code units.
bool TreeLess(const TDataControl* A, const TDataControl* B) {
    if (A->ControlType() != B->ControlType())
        return A->ControlType() < B->ControlType();
    const int a = A->ID(), b = B->ID();
    if (!(a == -1 && b == -1)) {
        const long long ka = a == -1 ? (long long)b + 1 : a;
        const long long kb = b == -1 ? (long long)a + 1 : b;
        if (ka != kb)
            return ka < kb;
    }
    const auto* sa = dynamic_cast<const TDataServer*>(A);
    const auto* sb = dynamic_cast<const TDataServer*>(B);
    if (sa && sb && sa->ClientCount() != sb->ClientCount())
        return sa->ClientCount() < sb->ClientCount();
    return QString::compare(A->Caption(), B->Caption(), Qt::CaseSensitive) < 0;
}

} // namespace

void TDataServer::SortDataClientsByNodes() {
    std::sort(FDataClients.begin(), FDataClients.end(), TreeLess);
    for (TDataControl* client : FDataClients)
        if (auto* s = dynamic_cast<TDataServer*>(client))
            s->SortDataClientsByNodes();
}

} // namespace korvex
