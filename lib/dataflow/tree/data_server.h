#pragma once

// A data control that owns its client controls, keeps per-kind lists of them and
// hands each data set to the clients that asked for its kind. The per-kind lists are
// built by Reset from each client's RequiredSetKinds; a newly connected control
// receives data sets only after the next Reset.

#include "lib/dataflow/tree/data_control.h"
#include "lib/dataflow/tree/private_painters.h"
#include "platform/rtl/string_list.h"

#include <array>
#include <memory>
#include <vector>

namespace korvex {

class TFieldEvaluator;

// The per-kind client lists of a server.
enum TClientKind : uint8_t {
    ckParametric,
    ckStatus,
    ckHit,
    ckLabel,
    ckDateTime,
    ckEvent,
    ckLocation,
    ckPulsingNotify,
};
inline constexpr int ClientKindCount = 8;

class TDataServer : public TDataControl {
public:
    TDataServer();

    // --- client list ---
    int ClientCount() const { return int(FDataClients.size()); }
    // Index 0..ClientCount-1; raises the list's error otherwise (CheckListIndex).
    TDataControl* GetDataClient(int Index) const;
    // Frees every client, the last first.
    void ClearDataClients();
    // The per-kind list; nullptr until it has a member.
    const std::vector<TDataControl*>* ClientList(TClientKind AKind) const {
        return FClientLists[AKind].get();
    }
    // Controls linked to this server while it had no basic data (not owned, not
    // served); their link is cleared when the server goes.
    const std::vector<TDataControl*>& PendingClients() const { return FPendingClients; }

    virtual void RegisterUserAttributes() {}
    virtual void BeforeReconnect() {}
    virtual void ClearClientLists();
    virtual void BuildClientLists();
    virtual void AddClient(TDataControl* Item);
    virtual void RemoveClient(TDataControl* Item);
    virtual void NotifyServerTree();
    virtual bool HasListingCriticalConditions() const { return false; }
    virtual bool SphericWorld() const { return false; }
    virtual bool CartToWorld(float X, float Y, float Z, float& L, float& B) const;
    virtual QString ServerTreeID(TIDVisible IDVisible) const;
    virtual QString MacroValue(const QString& AMacro) const;
    virtual void AddUserMacrosTo(TFieldEvaluator& AEvaluator) const;
    virtual bool RequiresLegend2D(TAttributeID, TAttributeID) const { return false; }
    virtual bool RequiresLegend3D(TAttributeID, TAttributeID, TAttributeID) const { return false; }
    // The hooks a server adds to a diagram of its data for these axes; the base passes
    // the call to its server (nothing at the root).
    virtual void AddPrivatePainters2D(TAttributeID AXAttr, TAttributeID AYAttr,
                                      TPaintHookList2D& APrePaintList,
                                      TPaintHookList2D& APostPaintList,
                                      TClickHookList2D& AClickList);
    virtual void AddPrivatePainters3D(TAttributeID AXAttr, TAttributeID AYAttr, TAttributeID AZAttr,
                                      TPaintHookList3D& APrePaintList,
                                      TPaintHookList3D& APostPaintList,
                                      TClickHookList3D& AClickList);
    // Information of the kind Code that the server keeps (owned by the server, valid
    // while it lives); the base answers False and nullptr.
    virtual bool GetPrivateInformation(int Code, const TPrivateInformation*& Data) const;
    // The information of the kind Code when it is of type T; nullptr otherwise.
    template <typename T> const T* PrivateInformation(int Code) const {
        const TPrivateInformation* data = nullptr;
        return GetPrivateInformation(Code, data) ? dynamic_cast<const T*>(data) : nullptr;
    }

    // --- overrides of the control ---
    TSetKindMask RequiredSetKinds() const override;
    bool SetDataServer(TDataServer* AValue) override;
    bool Reset() override;
    bool Ping() override;
    void Heartbeat() override;
    void CallBack(const TDataControlProc& CallBackProc) override;
    void Update() override;
    void SetIsProcessing(bool AValue) override;
    void DoTranslate() override;
    void ResetWarnings() override;
    void GetWarnings(TMsgList& LvWarnings) override;
    void OnCloseSection() override;
    void OnParametricData(TDataSetGeneric* ASet) override;
    void OnStatusData(TDataSetGeneric* ASet) override;
    void OnHitData(TDataSetGeneric* ASet) override;
    void OnLabelData(TDataSetGeneric* ASet) override;
    void OnDateTimeData(TDataSetGeneric* ASet) override;
    void OnEventData(TDataSetGeneric* ASet) override;
    void OnLocationData(TDataSetGeneric* ASet) override;
    void BroadcastData(int Value) override;
    void NotifyCalStart() override;
    void NotifyCalEnd() override;
    // Nothing while the server has clients.
    void Kill(TNotifyModifiedFlags Flags) override;
    bool ServerActivated() const override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    bool ExclusivePerPath() const { return FExclusive; }
    rtl::TStringList& UserTexts() { return FUserTexts; }
    const rtl::TStringList& UserTexts() const { return FUserTexts; }
    // "UserText01".."UserText10".
    static QString UserTextName(int Index);
    QString UserTextValue(const QString& AName) const;
    // Sorts the client lists of the whole subtree into tree order.
    void SortDataClientsByNodes();

protected:
    void BeforeDestruction() override;
    // AControl and its whole subtree have left the tree of which this server is the
    // root; the data source drops them from its Controls list.
    virtual void ControlsLeft(TDataControl*) {}

    using TClientVector = std::vector<TDataControl*>;
    // Calls AHandler of every member of a per-kind list. The list stays alive and
    // valid while it runs: a client removed meanwhile is skipped, and lists rebuilt
    // meanwhile replace it only for the next data set.
    template <typename F> void Dispatch(TClientKind AKind, F&& AHandler);
    // Calls AHandler of every client that is still connected when its turn comes.
    template <typename F> void ForEachClient(F&& AHandler);

    bool FEnabled = true;
    bool FIsPing = false;
    rtl::TStringList FUserTexts;
    bool FExclusive = false;
    TClientVector FDataClients; // owned
    std::array<std::shared_ptr<TClientVector>, ClientKindCount> FClientLists;
    TClientVector FPendingClients; // not owned
    // How many dispatch loops are walking a per-kind list right now, and the lists
    // replaced while they walk (kept until the last walk has ended).
    int FDispatchDepth = 0;
    std::vector<std::shared_ptr<TClientVector>> FRetiredLists;

    friend class TDataControl;
};

// (Defined here: a source hands every hit to its clients through it.)
template <typename F> void TDataServer::Dispatch(TClientKind AKind, F&& AHandler) {
    TClientVector* list = FClientLists[AKind].get();
    if (!list || list->empty())
        return;
    // The walked list stays alive even when the lists are rebuilt during the walk:
    // ClearClientLists keeps the lists it replaces while any walk runs, and the
    // last walk to end (also by an exception) lets them go.
    struct TWalk {
        TDataServer& Server;
        explicit TWalk(TDataServer& AServer) : Server(AServer) { ++Server.FDispatchDepth; }
        ~TWalk() {
            if (--Server.FDispatchDepth == 0) [[likely]] {
                if (!Server.FRetiredLists.empty()) [[unlikely]]
                    Server.FRetiredLists.clear();
            }
        }
        TWalk(const TWalk&) = delete;
        TWalk& operator=(const TWalk&) = delete;
    } walk(*this);
    // By index and re-read each time: a removed client is nulled in place.
    for (size_t i = 0; i < list->size(); ++i)
        if (TDataControl* client = (*list)[i])
            AHandler(client);
}

} // namespace korvex
