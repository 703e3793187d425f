#include "lib/dataflow/tree/data_control.h"

#include "lib/dataflow/tree/data_server.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/model/fields/msg_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/format.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace korvex {

namespace {
const QString kNotAvailable = QStringLiteral("[n/a]");
} // namespace

TDataControlRef::TDataControlRef(TDataControl* AControl) {
    if (AControl)
        FControl = AControl->FSelf;
}

TDataControl::TDataControl()
    : FComment(std::make_unique<THugeComment>()),
      FAttrsToProcess(std::make_unique<TAttributeList>()), FSelf(this, [](TDataControl*) {}) {}

TDataControl::~TDataControl() = default;

void TDataControl::Free(TDataControl* AControl) {
    if (!AControl)
        return;
    AControl->BeforeDestruction();
    // References see the control as gone before any part of it is destroyed.
    AControl->FSelf.reset();
    delete AControl;
}

void TDataControl::BeforeDestruction() { SetDataServer(nullptr); }

TDataControl* TDataControl::ServerAsControl() const { return FDataServer; }

TDataServer* TDataControl::TreeRoot() const {
    TDataServer* root = FDataServer;
    while (root && root->FDataServer)
        root = root->FDataServer;
    return root;
}

void TDataControl::PropertiesMenuClick(TDataControl* CalledBy) {
    if (CanEditProperties())
        EditProperties(CalledBy, -1);
}

QString TDataControl::MasterFile() const { return FDataServer ? FDataServer->MasterFile() : GetNoneText(); }
QString TDataControl::TraFile() const { return FDataServer ? FDataServer->TraFile() : GetNoneText(); }
void TDataControl::SetTraFile(const QString&) {}
QString TDataControl::FeatureFile() const { return FDataServer ? FDataServer->FeatureFile() : GetNoneText(); }
void TDataControl::SetFeatureFile(const QString&) {}

TDataSource* TDataControl::DataSource() const { return FDataServer ? FDataServer->DataSource() : nullptr; }
TDataServer* TDataControl::EventServer() const { return FDataServer ? FDataServer->EventServer() : nullptr; }
TDataServer* TDataControl::LocationServer() const { return FDataServer ? FDataServer->LocationServer() : nullptr; }
TDataServer* TDataControl::ClusterServer() const { return FDataServer ? FDataServer->ClusterServer() : nullptr; }
TDataServer* TDataControl::GradingServer() const { return FDataServer ? FDataServer->GradingServer() : nullptr; }
TDataServer* TDataControl::PolygonServer() const { return FDataServer ? FDataServer->PolygonServer() : nullptr; }
TDataServer* TDataControl::UserServer() const { return FDataServer ? FDataServer->UserServer() : nullptr; }
TDataServer* TDataControl::UserICSEServer() const { return FDataServer ? FDataServer->UserICSEServer() : nullptr; }

void TDataControl::GetWarnings(TMsgList& LvWarnings) { AddMissingAttrWarning(LvWarnings, FAttrsToProcess->AttrSet()); }

void TDataControl::AddMissingAttrWarning(TMsgList& LvWarnings, const TAttributes& Required) {
    const TAttributes missing = Required - FAttrsAvailable;
    if (missing.IsEmpty())
        return;
    QStringList names;
    for (int a = 0; a < AttributeIDCount; ++a)
        if (missing.Contains(TAttributeID(a)))
            names << GetAttrStr(TAttributeID(a));
    LvWarnings.AddMsg(rtl::Format(QStringLiteral("%s: required attribute(s) not available (%s)."),
                                  {TreeIDCaption(idvFull, true), names.join(QStringLiteral(", "))}),
                      this, 0, 0, msWarning);
}

bool TDataControl::IsInOwnSubtree(const TDataControl* AValue) const {
    for (const TDataControl* c = AValue; c; c = c->FDataServer)
        if (c == this)
            return true;
    return false;
}

bool TDataControl::SetDataServer(TDataServer* AValue) {
    // A server from the own subtree would close a cycle that every walk of the tree
    // runs around, and whose tear-down would free its members twice.
    if (IsInOwnSubtree(AValue))
        return false;
    TDataServer* oldRoot = TreeRoot();
    if (FDataServer) {
        FDataServer->RemoveClient(this);
        FDataServer = nullptr;
    }
    TBasicData* basic = AValue ? AValue->BasicData() : nullptr;
    FDataServer = AValue;
    if (AValue) {
        if (basic) {
            AValue->AddClient(this);
            FCanProcess = true;
        } else {
            // Linked but not served; the server clears the link when it goes, or
            // adopts the control when it reaches basic data itself.
            AValue->FPendingClients.push_back(this);
        }
    }
    if (oldRoot && oldRoot != TreeRoot())
        oldRoot->ControlsLeft(this);
    TakeBasicData(basic);
    return true;
}

void TDataControl::TakeBasicData(TBasicData* ABasicData) {
    if (FBasicData != ABasicData)
        BeforeBasicDataChange();
    FBasicData = ABasicData;
    if (auto* server = dynamic_cast<TDataServer*>(this)) {
        if (ABasicData) {
            std::vector<TDataControl*> pending;
            pending.swap(server->FPendingClients);
            for (TDataControl* c : pending) {
                server->AddClient(c);
                c->FCanProcess = true;
            }
        }
        const std::vector<TDataControl*> clients = server->FDataClients;
        for (TDataControl* c : clients)
            c->TakeBasicData(ABasicData);
    }
}

TSetKindMask TDataControl::SetKindsForAttributes(const TAttributes& Attrs) const {
    return FDataServer ? FDataServer->SetKindsForAttributes(Attrs) : 0;
}

TAttributes TDataControl::AttributesOfSetKinds(TSetKindMask Mask, const TAttributes& Attrs) const {
    return FDataServer ? FDataServer->AttributesOfSetKinds(Mask, Attrs) : TAttributes();
}

TSetKindMask TDataControl::RequiredSetKinds() const {
    return FDataServer ? SetKindsForAttributes(FAttrsToProcess->AttrSet()) : 0;
}

void TDataControl::SetAvailableAttributes() {
    FAttrsAvailable = FDataServer ? FDataServer->AttrsAvailable() : TAttributes();
}

bool TDataControl::AddAttribute(TAttributeID AttrID) {
    if (AttrID == A_none)
        return false;
    return FAttrsToProcess->Add(AttrID);
}

bool TDataControl::Reset() {
    SetAvailableAttributes();
    return true;
}

void TDataControl::CreateComment() { FComment->Clear(); }

void TDataControl::Kill(TNotifyModifiedFlags Flags) {
    SetDataServer(nullptr);
    NotifyModified(Flags);
    Free(this);
}

bool TDataControl::EditProperties(TDataControl*, int) { return false; }

QString TDataControl::Caption() const {
    return FComment->Caption().isEmpty() ? QStringLiteral("<no comment>") : FComment->Caption();
}

QString TDataControl::TreeIDCaption(TIDVisible, bool) const { return Caption(); }

QString TDataControl::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const int colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

TDataControl* TDataControl::Duplicate() {
    dialogs::MessageDlg(QStringLiteral("datactrl: TDataControl.Duplicate called by class ") + ClassName(),
                        dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return nullptr;
}

QString TDataControl::GetAttrStr(TAttributeID AttrID) const {
    return FDataServer ? FDataServer->GetAttrStr(AttrID) : kNotAvailable;
}
QString TDataControl::GetAttrLongStr(TAttributeID AttrID) const {
    return FDataServer ? FDataServer->GetAttrLongStr(AttrID) : kNotAvailable;
}
QString TDataControl::GetAttrUnitStr(TAttributeID AttrID) const {
    return FDataServer ? FDataServer->GetAttrUnitStr(AttrID) : kNotAvailable;
}
QString TDataControl::GetAttrDescStr(TAttributeID AttrID) const {
    return FDataServer ? FDataServer->GetAttrDescStr(AttrID) : kNotAvailable;
}

QString TDataControl::AttrToString(TAttributeID AttrID, long double Value, bool IsEvaluated) const {
    return FBasicData ? FBasicData->AttrToString(AttrID, Value, IsEvaluated) : kNotAvailable;
}

QString TDataControl::AttrToCutString(TAttributeID AttrID, long double Value, bool IsEvaluated) const {
    return FBasicData ? FBasicData->AttrToCutString(AttrID, Value, IsEvaluated) : kNotAvailable;
}

QString TDataControl::GetAttrLongUnitStr(TAttributeID AttrID) const {
    QString result = GetAttrLongStr(AttrID);
    const QString unit = GetAttrUnitStr(AttrID);
    if (!unit.isEmpty())
        result += QLatin1Char(' ') + unit;
    return result;
}

QString TDataControl::GetAttrAndValueString(TAttributeID AttrID, long double Value) const {
    QString result = GetAttrStr(AttrID).trimmed();
    const QString unit = GetAttrUnitStr(AttrID).trimmed();
    if (!unit.isEmpty())
        result += QLatin1Char(' ') + unit;
    return result + QStringLiteral(": ") + AttrToCutString(AttrID, Value, true).trimmed();
}

bool TDataControl::ServerActivated() const { return FDataServer && FDataServer->ServerActivated(); }

void TDataControl::NotifyModified(TNotifyModifiedFlags Flags) {
    if (FOnNotifyModified)
        FOnNotifyModified(this, Flags);
}

int TDataControl::Generation() const { return FDataServer ? FDataServer->Generation() + 1 : 0; }

TAttributeID TDataControl::GetAttrFromStr(const QString& AttrName) const {
    for (int a = 0; a < AttributeIDCount; ++a)
        if (GetAttrStr(TAttributeID(a)) == AttrName)
            return TAttributeID(a);
    return A_none;
}

void TDataControl::GetServerChain(std::vector<TDataControl*>& List) {
    List.clear();
    if (dynamic_cast<TDataServer*>(this))
        List.push_back(this);
    for (TDataServer* s = FDataServer; s; s = s->DataServer())
        List.insert(List.begin(), s);
}

} // namespace korvex
