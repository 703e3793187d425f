#include "lib/dataflow/userattr/user_attr_handler.h"

#include "lib/dataflow/userattr/evaluator.h"
#include "lib/dataflow/userattr/u_attr_state.h"
#include "lib/dataflow/userattr/user_attr_mapper.h"
#include "lib/files/file.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvex {

namespace {

constexpr char kBlockID[] = "UsrAttrHandler";

// Whether an attribute of data type AType is evaluated on a set of kind AKind.
bool DataTypeFits(TAEDataType AType, TGeneralSetID AKind) {
    switch (AType) {
    case aedtAuto:
        return true;
    case aedtStatus:
        return AKind == gsid_PRI_Status;
    case aedtParam:
        return AKind == gsid_PRI_Pax;
    case aedtHit:
        return AKind == gsid_PRI_Hit || AKind == gsid_PRI_Hit_Event || AKind == gsid_PRI_Hit_Loc;
    }
    return false;
}

} // namespace

TUserAttrHandler::TUserAttrHandler(TUserAttributeClass AttributeClass)
    : FAttributeClass(std::move(AttributeClass)) {
    if (!FAttributeClass)
        FAttributeClass = [](TUserAttrType AType) {
            return TUserAttribute::Create<TUserAttribute>(AType);
        };
}

TUserAttrHandler::~TUserAttrHandler() {
    Clear();
    for (TUserAttrMapper* mapper : FMappers)
        mapper->ForgetHandler(this);
}

void TUserAttrHandler::Clear() {
    // Every mapper that holds the attributes lets go of them before they are freed.
    for (TUserAttrMapper* mapper : FMappers)
        mapper->UnregisterUserAttrs(*this);
    FItems.clear();
}

void TUserAttrHandler::LinkMapper(TUserAttrMapper* AMapper) {
    UnlinkMapper(AMapper);
    FMappers.push_back(AMapper);
}

void TUserAttrHandler::UnlinkMapper(TUserAttrMapper* AMapper) {
    FMappers.erase(std::remove(FMappers.begin(), FMappers.end(), AMapper), FMappers.end());
}

TUserAttribute* TUserAttrHandler::Append(std::unique_ptr<TUserAttribute> UserAttr) {
    FItems.push_back(std::move(UserAttr));
    return FItems.back().get();
}

TUserAttribute* TUserAttrHandler::Add(std::unique_ptr<TUserAttribute> UserAttr) {
    if (!UserAttr)
        return nullptr;
    UserAttr->SetHandler(this);
    return Append(std::move(UserAttr));
}

void TUserAttrHandler::Assign(const TUserAttrHandler& Source) {
    if (&Source == this)
        return;
    Clear();
    FAttributeClass = Source.FAttributeClass;
    for (const auto& src : Source.FItems) {
        std::unique_ptr<TUserAttribute> copy = src->NewOfSameClass(uatNone);
        copy->Assign(*src);
        Add(std::move(copy));
    }
}

TAttributes TUserAttrHandler::UserAttrsAvailable() const {
    TAttributes result;
    for (const auto& attr : FItems)
        if (attr->UsrAttrID() != A_none)
            result.Include(attr->UsrAttrID());
    return result;
}

void TUserAttrHandler::Reset(IAttributeSource* ADataControl) {
    for (const auto& attr : FItems)
        attr->Reset(ADataControl);
}

TUserAttribute* TUserAttrHandler::NewAttrGeneric() {
    return Add(FAttributeClass(uatNone));
}

TUserAttribute* TUserAttrHandler::NewAttrSum(TAttributeID AttrID) {
    auto attr = TUserAttribute::Create<TUserAttribute>(uatSum);
    attr->SetVar(1, AttrID);
    attr->Reset(attr->DataControl());
    return Append(std::move(attr));
}

TUserAttribute* TUserAttrHandler::NewAttrMean(TAttributeID AttrID) {
    auto attr = TUserAttribute::Create<TUserAttribute>(uatMean);
    attr->SetVar(1, AttrID);
    attr->Reset(attr->DataControl());
    return Append(std::move(attr));
}

TUserAttribute* TUserAttrHandler::NewAttrAvgRate(TAttributeID AttrID) {
    auto attr = TUserAttribute::Create<TUserAttribute>(uatAvgChange);
    attr->SetVar(1, AttrID);
    attr->Reset(attr->DataControl());
    return Append(std::move(attr));
}

TUserAttribute* TUserAttrHandler::NewStateRangeAttr(TAttributeID AttrID, int StageCount,
                                                    std::span<const float> Limits) {
    return Append(TUserAttribute::Create<TUAttrState>(AttrID, Limits, StageCount));
}

void TUserAttrHandler::EvaluateIntoSet(TDataSetGeneric* ASet, TUserAttrTypes ValidTypes) {
    TUserAttrMapper* const mapper = Mapper();
    if (!ASet || !mapper)
        return;
    TAttrResultArrayRef results = ASet->UsrAttrResult();
    const bool isNew = !results;
    if (isNew)
        results = std::make_shared<TAttrResultArray>(size_t(mapper->Count()));
    bool anyValid = false;
    for (const auto& attr : FItems) {
        // Only attributes the mapper knows have an entry; A_none has none.
        if (attr->UsrAttrID() == A_none || mapper->FindUserAttr(attr->UsrAttrID()) != attr.get())
            continue;
        const int32_t k = mapper->GetUserIdxMap()[attr->UsrAttrID()];
        if (k < 0 || size_t(k) >= results->size())
            continue;
        bool valid = false;
        double value = 0;
        if (attr->AttrType() == uatExternalEval) {
            valid = attr->ExternalValid();
            value = attr->GetValue();
            anyValid = true;
        } else if (ValidTypes.Contains(attr->AttrType()) &&
                   DataTypeFits(attr->AEDataType(), ASet->SetID())) {
            if (TEvaluator* e = attr->GetGroupEvaluator(ASet)) {
                valid = e->AddSet(ASet);
                value = FiniteOr0(e->Value());
                anyValid = anyValid || valid;
            }
        }
        (*results)[size_t(k)] = TAttrResult{attr->UsrAttrID(), valid, value};
    }
    if (anyValid && isNew)
        ASet->SetUsrAttrResult(std::move(results));
}

void TUserAttrHandler::EvaluateOnly(TDataSetGeneric* ASet, TUserAttrTypes ValidTypes) {
    for (const auto& attr : FItems)
        if (ValidTypes.Contains(attr->AttrType()) && attr->Evaluator())
            attr->Evaluator()->AddSet(ASet);
}

bool TUserAttrHandler::Save(TFile& AFile) {
    std::array<uint8_t, HeaderSize> h{};
    std::memcpy(h.data(), kBlockID, sizeof(kBlockID));
    rtl::PutU16(&h[16], Version);
    rtl::PutU16(&h[18], HeaderSize);
    rtl::PutU32(&h[20], uint32_t(TotalSize()));
    rtl::PutU16(&h[24], uint16_t(Count()));
    bool ok = AFile.Write(h.data(), HeaderSize);
    int64_t written = ok ? HeaderSize : 0;
    for (const auto& attr : FItems) {
        if (!ok)
            break;
        ok = attr->Save(AFile);
        if (ok)
            written += TUserAttribute::RecordSize;
    }
    if (written != TotalSize())
        dialogs::MessageDlg(QStringLiteral("Error in TUserAttrHandler.Save"),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return ok;
}

bool TUserAttrHandler::Load(TFile& AFile) {
    Clear();
    std::array<uint8_t, HeaderSize> h{};
    if (!AFile.Read(h.data(), HeaderSize))
        return false;
    if (std::memcmp(h.data(), kBlockID, sizeof(kBlockID)) != 0 || rtl::GetU16(&h[16]) != Version ||
        rtl::GetU16(&h[18]) != HeaderSize)
        return false;
    const int count = rtl::GetU16(&h[24]);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TUserAttribute> attr = FAttributeClass(uatNone);
        if (!attr || !attr->Load(AFile))
            return false;
        Add(std::move(attr));
    }
    return true;
}

} // namespace korvex
