#pragma once

// The node of the data-flow tree. The root is a data source, inner nodes are servers
// that are also clients of another server, leaves consume data sets. A control is
// connected by writing its server; a server owns its connected clients.
//
// Life cycle: controls are made with New<T>() (construction, then the virtual
// AfterConstruction) and freed with Free() (the virtual BeforeDestruction, then the
// destructor), so that the tear-down of a descendant runs as a whole; a destructor
// cannot reach the overrides of a descendant.
//
// The tree has no cycles (SetDataServer refuses a server from the control's own
// subtree), every control of a subtree reads through the basic data of the source at
// its root (or none), and a control that leaves a source's tree leaves its Controls
// list with its whole subtree.

#include "lib/dataflow/sets/attribute_list.h"
#include "lib/dataflow/tree/data_control_types.h"
#include "lib/dataflow/userattr/attribute_source.h"
#include "lib/model/attributes/attributes.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace korvex {

class TBasicData;
class TDataServer;
class TDataSource;
class THugeComment;
class TMsgList;

// A reference to a control that answers nullptr once the control has been freed:
// for holders outside the tree (menu items, painters) that may outlive it. Used on
// the thread that owns the tree.
class TDataControlRef {
public:
    TDataControlRef() = default;
    explicit TDataControlRef(TDataControl* AControl);

    TDataControl* Get() const { return FControl.lock().get(); }
    template <typename T> T* As() const { return dynamic_cast<T*>(Get()); }
    bool Expired() const { return FControl.expired(); }

private:
    std::weak_ptr<TDataControl> FControl;
};

class TDataControl : public IAttributeSource {
public:
    template <typename T, typename... Args>
    static T* New(Args&&... AArgs) {
        T* result = new T(std::forward<Args>(AArgs)...);
        static_cast<TDataControl*>(result)->AfterConstruction();
        return result;
    }
    // Tears the control down (disconnecting it, freeing a server's subtree) and
    // frees it; nothing for nullptr.
    static void Free(TDataControl* AControl);

    TDataControl();
    TDataControl(const TDataControl&) = delete;
    TDataControl& operator=(const TDataControl&) = delete;

    // Called with the server's menu item.
    virtual void PropertiesMenuClick(TDataControl* CalledBy);

    virtual QString MasterFile() const;
    virtual QString TraFile() const;
    virtual void SetTraFile(const QString& AValue);
    virtual QString FeatureFile() const;
    virtual void SetFeatureFile(const QString& AValue);

    virtual TDataSource* DataSource() const;
    virtual TDataServer* EventServer() const;
    virtual TDataServer* LocationServer() const;
    virtual TDataServer* ClusterServer() const;
    virtual TDataServer* GradingServer() const;
    virtual TDataServer* PolygonServer() const;
    virtual TDataServer* UserServer() const;
    virtual TDataServer* UserICSEServer() const;

    virtual void ResetWarnings() {}
    virtual void GetWarnings(TMsgList& LvWarnings);
    virtual void DoTranslate() {}

    virtual void OnCloseSection() {}
    virtual void OnParametricData(TDataSetGeneric*) {}
    virtual void OnStatusData(TDataSetGeneric*) {}
    virtual void OnHitData(TDataSetGeneric*) {}
    virtual void OnLabelData(TDataSetGeneric*) {}
    virtual void OnDateTimeData(TDataSetGeneric*) {}
    virtual void ReservedNotify() {}
    virtual void OnEventData(TDataSetGeneric*) {}
    virtual void OnLocationData(TDataSetGeneric*) {}
    virtual void BroadcastData(int) {}
    virtual void NotifyCalStart() {}
    virtual void NotifyCalEnd() {}

    bool IsProcessing() const { return FIsProcessing; }
    virtual void SetIsProcessing(bool AValue) { FIsProcessing = AValue; }
    TDataServer* DataServer() const { return FDataServer; }
    // Connects to AValue (nullptr disconnects). A server without basic data keeps the
    // control as a pending client: linked, but not in its client list. The control's
    // whole subtree takes the new basic data (none when disconnected), and pending
    // clients in it that now reach basic data become clients. False, and nothing
    // changes, when AValue is the control itself or lies in its subtree.
    virtual bool SetDataServer(TDataServer* AValue);
    // AValue is this control or one of its descendants (pending ones included).
    bool IsInOwnSubtree(const TDataControl* AValue) const;
    // A reference that notices when this control is freed.
    TDataControlRef Ref() const { return TDataControlRef(const_cast<TDataControl*>(this)); }

    virtual TSetKindMask SetKindsForAttributes(const TAttributes& Attrs) const;
    virtual TAttributes AttributesOfSetKinds(TSetKindMask Mask, const TAttributes& Attrs) const;
    virtual TSetKindMask RequiredSetKinds() const;
    virtual void SetAvailableAttributes();
    virtual void NotifyTRDiagram(int) {}

    virtual bool AddAttribute(TAttributeID AttrID);
    virtual bool Reset();
    virtual bool Ping() { return true; }
    virtual void Heartbeat() {}
    virtual void CallBack(const TDataControlProc& CallBackProc) { CallBackProc(this); }
    virtual void Update() {}
    virtual void CreateComment();
    // Disconnects, notifies the flags and frees the control.
    virtual void Kill(TNotifyModifiedFlags Flags);
    virtual bool CanEditProperties() const { return FAllowEditProp; }
    virtual bool CanDelete() const { return false; }
    virtual bool EditProperties(TDataControl* CalledBy, int APageIndex);
    virtual QString Caption() const;
    virtual QString TreeIDCaption(TIDVisible IDVisible, bool IncludeCaption) const;
    virtual int GetImageIndex() const { return -1; }
    virtual bool CanDuplicate() const { return false; }
    // A copy of the control, owned by the caller; the base shows an error box.
    virtual TDataControl* Duplicate();
    QString GetAttrStr(TAttributeID AttrID) const override;
    virtual QString GetAttrLongStr(TAttributeID AttrID) const;
    virtual QString GetAttrUnitStr(TAttributeID AttrID) const;
    virtual QString GetAttrDescStr(TAttributeID AttrID) const;
    virtual QString AttrToString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;
    virtual QString AttrToCutString(TAttributeID AttrID, long double Value, bool IsEvaluated) const;
    QString GetAttrLongUnitStr(TAttributeID AttrID) const override;
    virtual QString GetAttrAndValueString(TAttributeID AttrID, long double Value) const;
    virtual bool ServerActivated() const;
    // True for a data processor (a server that is also a client and can be
    // duplicated into another chain).
    virtual bool IsProcessor() const { return false; }
    // The class name shown in messages ("TDataControl").
    virtual QString ClassName() const;

    void NotifyModified(TNotifyModifiedFlags Flags);
    int Generation() const;
    template <typename T>
    T* FindDataControlOfClass() {
        for (TDataControl* c = this; c; c = c->ServerAsControl())
            if (auto* found = dynamic_cast<T*>(c))
                return found;
        return nullptr;
    }
    // The first attribute whose GetAttrStr equals AttrName exactly; A_none for none.
    TAttributeID GetAttrFromStr(const QString& AttrName) const;
    // From the root down to this control (this included when it is a server).
    void GetServerChain(std::vector<TDataControl*>& List);

    TBasicData* BasicData() const override { return FBasicData; }
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    int CustomID() const { return FCustomID; }
    void SetCustomID(int AValue) { FCustomID = AValue; }
    int ServerID() const { return FServerID; }
    void SetServerID(int AValue) { FServerID = AValue; }
    void* PTag() const { return FPTag; }
    void SetPTag(void* AValue) { FPTag = AValue; }
    const TNotifyModifiedEvent& OnNotifyModified() const { return FOnNotifyModified; }
    void SetOnNotifyModified(TNotifyModifiedEvent AValue) { FOnNotifyModified = std::move(AValue); }
    TDataControlType ControlType() const { return FControlType; }
    const TAttributes& AttrsAvailable() const { return FAttrsAvailable; }
    TPrimarySetKinds SetsAvailable() const { return FSetsAvailable; }
    TAttributeList& AttrsToProcess() { return *FAttrsToProcess; }
    THugeComment& Comment() const { return *FComment; }
    bool CanProcess() const { return FCanProcess; }

protected:
    virtual ~TDataControl();
    // Second phase of the construction (the virtual calls of a constructor).
    virtual void AfterConstruction() {}
    // First phase of the tear-down: disconnect. Servers free their clients first.
    virtual void BeforeDestruction();
    // Called just before the control's basic data changes (it moves to another
    // source, or its chain loses or reaches its source), while BasicData() is still
    // the previous one and its source still exists. A control that holds data sets
    // of that source (TDataSetHandle) gives them back here.
    virtual void BeforeBasicDataChange() {}
    TDataControl* ServerAsControl() const;
    // The topmost server of the chain (the data source when the chain reaches one);
    // nullptr without a server.
    TDataServer* TreeRoot() const;
    void AddMissingAttrWarning(TMsgList& LvWarnings, const TAttributes& Required);

    std::unique_ptr<THugeComment> FComment;
    bool FCanProcess = false;
    TDataServer* FDataServer = nullptr; // not owned
    int FID = -1;
    int FCustomID = -1;
    int FServerID = -1;
    void* FPTag = nullptr;
    TNotifyModifiedEvent FOnNotifyModified;
    TDataControlType FControlType = dctDataControl;
    TAttributes FAttrsAvailable;
    TPrimarySetKinds FSetsAvailable = 0;
    std::unique_ptr<TAttributeList> FAttrsToProcess;
    TBasicData* FBasicData = nullptr; // owned by the data source
    bool FIsProcessing = false;
    bool FAllowEditProp = false;

private:
    // Takes ABasicData (and, for a server, passes it down its subtree, adopting its
    // pending clients); calls BeforeBasicDataChange first when it differs from the
    // current one.
    void TakeBasicData(TBasicData* ABasicData);

    // Non-owning; expires when the control is freed (see TDataControlRef).
    std::shared_ptr<TDataControl> FSelf;

    friend class TDataControlRef;
    friend class TDataServer;
};

// A deleter for owners that hold an unconnected control in a std::unique_ptr.
struct TControlDeleter {
    void operator()(TDataControl* AControl) const { TDataControl::Free(AControl); }
};
template <typename T>
using TOwnedControl = std::unique_ptr<T, TControlDeleter>;

template <typename T, typename... Args>
TOwnedControl<T> MakeControl(Args&&... AArgs) {
    return TOwnedControl<T>(TDataControl::New<T>(std::forward<Args>(AArgs)...));
}

} // namespace korvex
