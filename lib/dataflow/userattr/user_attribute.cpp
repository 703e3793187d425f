#include "lib/dataflow/userattr/user_attribute.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/dataflow/userattr/eval_operators.h"
#include "lib/dataflow/userattr/eval_ranges.h"
#include "lib/dataflow/userattr/eval_rates.h"
#include "lib/dataflow/userattr/eval_statistics.h"
#include "lib/files/file.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace korvex {

namespace {

bool IsUserNumber(int AAttr) { return AAttr >= A_User01 && AAttr <= A_User63; }

constexpr char kRecordID[] = "UsrAttr";

// Record offsets.
constexpr int oVersion = 8, oRecSize = 10, oTotal = 12, oKind = 16, oNumber = 18, oShort = 20, oLong = 28,
              oDesc = 60, oUnit = 188, oNumVars = 204, oNumArgs = 206, oVars = 208, oArgs = 272, oGroup = 400,
              oDataType = 402;

template <typename T>
void ReadText(TUTF8LimitedString<T>& AText, const uint8_t* ARecord, int AOffset) {
    T field{};
    std::copy_n(ARecord + AOffset, field.size(), field.begin());
    AText.ReadField(field);
}

template <typename T>
void WriteText(const TUTF8LimitedString<T>& AText, uint8_t* ARecord, int AOffset) {
    T field{};
    AText.WriteField(field);
    std::copy(field.begin(), field.end(), ARecord + AOffset);
}

} // namespace

TUserAttribute::TUserAttribute(TUserAttrType AAttrType) : FAttrType(AAttrType) {
    FShortName = QStringLiteral("User");
    FLongName = QStringLiteral("User Attribute");
    FDescription = QStringLiteral("Describe meaning of attribute here.");
    const TUserAttrTypeInfo& info = UserAttrTypeInfo(AAttrType);
    ResizeVarsArgs(info.NumVars, info.NumArgs);
}

TUserAttribute::~TUserAttribute() = default;

std::unique_ptr<TUserAttribute> TUserAttribute::NewOfSameClass(TUserAttrType AAttrType) const {
    return Create<TUserAttribute>(AAttrType);
}

void TUserAttribute::ResizeVarsArgs(int ANumVars, int ANumArgs) {
    FNumVars = std::max(0, ANumVars);
    FNumArgs = std::max(0, ANumArgs);
    FVars.resize(size_t(FNumVars), A_none);
    FArgs.resize(size_t(FNumArgs), 0.0f);
}

void TUserAttribute::SetAttrType(TUserAttrType Value) {
    FAttrType = Value;
    const TUserAttrTypeInfo& info = UserAttrTypeInfo(Value);
    ResizeVarsArgs(info.NumVars, info.NumArgs);
    if (Value == uatAmpCorr) {
        FVars[0] = A_AmpdB;
        FVars[1] = A_Dist1HC;
    }
    Reset(FDataControl);
}

TAttributeID TUserAttribute::GetVar(int Index) const {
    return Index >= 1 && Index <= FNumVars ? FVars[size_t(Index - 1)] : A_none;
}

void TUserAttribute::SetVar(int Index, TAttributeID AttrID) {
    if (Index >= 1 && Index <= FNumVars)
        FVars[size_t(Index - 1)] = AttrID;
}

float TUserAttribute::GetArg(int Index) const { return Index >= 1 && Index <= FNumArgs ? FArgs[size_t(Index - 1)] : 0; }

void TUserAttribute::SetArg(int Index, float Value) {
    if (Index >= 1 && Index <= FNumArgs)
        FArgs[size_t(Index - 1)] = Value;
}

double TUserAttribute::GetValue() const { return FEvaluator ? FEvaluator->Value() : 0.0; }

bool TUserAttribute::IsStatisticalOnPath(std::vector<const TUserAttribute*>& APath) const {
    if (UserAttrTypeInfo(FAttrType).Statistical)
        return true;
    if (!FMapper || std::find(APath.begin(), APath.end(), this) != APath.end())
        return false;
    APath.push_back(this);
    bool result = false;
    for (TAttributeID var : FVars)
        if (IsUserNumber(var))
            if (const TUserAttribute* used = FMapper->FindUserAttr(var))
                if (used->IsStatisticalOnPath(APath)) {
                    result = true;
                    break;
                }
    APath.pop_back();
    return result;
}

bool TUserAttribute::IsStatistical() const {
    std::vector<const TUserAttribute*> path;
    return IsStatisticalOnPath(path);
}

void TUserAttribute::Assign(const TUserAttribute& Source) {
    if (&Source == this)
        return;
    FUsrAttrID = Source.FUsrAttrID;
    FGrpAttrID = Source.FGrpAttrID;
    FAttrType = Source.FAttrType;
    FShortName = Source.FShortName;
    FLongName = Source.FLongName;
    FDescription = Source.FDescription;
    FUnitText = Source.FUnitText;
    FAEDataType = Source.FAEDataType;
    FNumVars = Source.FNumVars;
    FNumArgs = Source.FNumArgs;
    FVars = Source.FVars;
    FArgs = Source.FArgs;
    Reset(Source.FDataControl);
}

void TUserAttribute::Reset(IAttributeSource* ADataControl) {
    FDataControl = ADataControl;
    FEvaluator.reset();
    FEvaluators.clear();
    FCanGroup = UserAttrTypeInfo(FAttrType).Statistical;
    if (FCanGroup && FGrpAttrID != A_none)
        FEvaluators.resize(GroupSlots);
    FEvaluator = CreateEvaluator();
}

std::unique_ptr<TEvaluator> TUserAttribute::CreateEvaluator() {
    const TAttributeID x = GetVar(1);
    const TAttributeID y = GetVar(2);
    auto a = [this](int i) { return GetArg(i); };
    switch (FAttrType) {
    case uatNone:
    case uatExternalEval: return nullptr;
    case uatMin: return std::make_unique<TEvalMin>(this, x);
    case uatMax: return std::make_unique<TEvalMax>(this, x);
    case uatSum: return std::make_unique<TEvalSum>(this, x);
    case uatMean: return std::make_unique<TEvalMean>(this, x);
    case uatVariance: return std::make_unique<TEvalVariance>(this, x);
    case uatStdDev: return std::make_unique<TEvalStdDev>(this, x);
    case uatAvgChange: return std::make_unique<TEvalAvgChange>(this, x);
    case uatDeviation: return std::make_unique<TEvalDeviation>(this, x);
    case uatDevide: return std::make_unique<TEvalDevide>(this, x, y, a(1));
    case uatMulp: return std::make_unique<TEvalMulp>(this, x, y, a(1));
    case uatLinMXT: return std::make_unique<TEvalLinMXT>(this, x, a(1), a(2));
    case uatLinXTM: return std::make_unique<TEvalLinXTM>(this, x, a(1), a(2));
    case uatInRange: return std::make_unique<TEvalInRange>(this, x, a(1), a(2));
    case uatPower: return std::make_unique<TEvalPower>(this, x, a(1), a(2));
    case uatLogarithm: return std::make_unique<TEvalLogarithm>(this, x, a(1), a(2));
    case uatLogN: return std::make_unique<TEvalLogn>(this, x, a(1));
    case uatAxPlusBy: return std::make_unique<TEvalAxPlusBy>(this, x, y, a(1), a(2));
    case uatAmpCorr: return std::make_unique<TEvalAmpCorr>(this, x, y, a(1), a(2), a(3), a(4));
    case uatSimpleRate: return std::make_unique<TEvalSimpleRate>(this, x, y, a(1));
    case uatDeltaRate1: return std::make_unique<TEvalDeltaRate1>(this, x, y, a(1), a(2));
    case uatDeltaRate2: return std::make_unique<TEvalDeltaRate2>(this, x, y, a(1));
    }
    return nullptr;
}

TEvaluator* TUserAttribute::GroupEvaluator(int AIndex) const {
    return AIndex >= 0 && AIndex < int(FEvaluators.size()) ? FEvaluators[size_t(AIndex)].get() : nullptr;
}

TEvaluator* TUserAttribute::GetGroupEvaluator(TDataSetGeneric* ASet) {
    if (FEvaluators.empty())
        return FEvaluator.get();
    if (!FDataControl || !FDataControl->BasicData())
        return nullptr;
    double value = 0;
    if (!FDataControl->BasicData()->GetDSetValue(ASet, FGrpAttrID, value) || !(value >= 0))
        return nullptr;
    const double rounded = std::nearbyint(value); // ties to even
    if (!(rounded < GroupSlots))
        return nullptr;
    std::unique_ptr<TEvaluator>& slot = FEvaluators[size_t(rounded)];
    if (!slot)
        slot = CreateEvaluator();
    return slot.get();
}

QString TUserAttribute::FunctionLongStr(IAttributeSource* ADataControl) const {
    return FEvaluator ? FEvaluator->FunctionLongStr(ADataControl) : QStringLiteral("n/a");
}

QString TUserAttribute::FunctionDescStr(IAttributeSource* ADataControl) const {
    return FEvaluator ? FEvaluator->FunctionDescStr(ADataControl) : QStringLiteral("n/a");
}

QString TUserAttribute::GetVarCaption(int Index) const {
    return FEvaluator ? FEvaluator->GetVarCaption(Index) : QStringLiteral("n/a");
}

QString TUserAttribute::GetArgCaption(int Index) const {
    return FEvaluator ? FEvaluator->GetArgCaption(Index) : QStringLiteral("n/a");
}

void TUserAttribute::SetDefaultText() {
    if (!FDataControl)
        return;
    if (FAttrType == uatAmpCorr) {
        FShortName = QStringLiteral("AmpC");
        FUnitText = QStringLiteral("[dB]");
    } else if (FNumVars >= 1) {
        FShortName = rtl::Format(QStringLiteral("u%s"), {FDataControl->GetAttrStr(GetVar(1))});
    }
    FLongName = FunctionLongStr(FDataControl);
    FDescription = FunctionDescStr(FDataControl);
}

bool TUserAttribute::Save(TFile& AFile) {
    if (!IsUserNumber(FUsrAttrID))
        FUsrAttrID = A_none;
    std::array<uint8_t, RecordSize> r{};
    std::memcpy(r.data(), kRecordID, sizeof(kRecordID));
    rtl::PutU16(&r[oVersion], Version);
    rtl::PutU16(&r[oRecSize], RecordSize);
    rtl::PutU32(&r[oTotal], RecordSize);
    rtl::PutU16(&r[oKind], FAttrType);
    rtl::PutU16(&r[oNumber], FUsrAttrID);
    WriteText(FShortName, r.data(), oShort);
    WriteText(FLongName, r.data(), oLong);
    WriteText(FDescription, r.data(), oDesc);
    WriteText(FUnitText, r.data(), oUnit);
    // The record has room for 32 variables and 32 arguments; more are not stored.
    const int vars = std::min(FNumVars, MaxStoredItems);
    const int args = std::min(FNumArgs, MaxStoredItems);
    rtl::PutU16(&r[oNumVars], uint16_t(vars));
    rtl::PutU16(&r[oNumArgs], uint16_t(args));
    for (int i = 0; i < vars; ++i)
        rtl::PutU16(&r[size_t(oVars + 2 * i)], FVars[size_t(i)]);
    for (int i = 0; i < args; ++i)
        rtl::PutF32(&r[size_t(oArgs + 4 * i)], FArgs[size_t(i)]);
    rtl::PutU16(&r[oGroup], FGrpAttrID);
    rtl::PutU8(&r[oDataType], FAEDataType);
    return AFile.Write(r.data(), RecordSize);
}

bool TUserAttribute::Load(TFile& AFile) {
    std::array<uint8_t, RecordSize> r{};
    if (!AFile.Read(r.data(), RecordSize))
        return false;
    if (std::memcmp(r.data(), kRecordID, sizeof(kRecordID)) != 0 || rtl::GetU16(&r[oVersion]) != Version ||
        rtl::GetU16(&r[oRecSize]) != RecordSize)
        return false;
    ReadText(FShortName, r.data(), oShort);
    ReadText(FLongName, r.data(), oLong);
    ReadText(FDescription, r.data(), oDesc);
    ReadText(FUnitText, r.data(), oUnit);
    const uint16_t kind = rtl::GetU16(&r[oKind]);
    FAttrType = kind < UserAttrTypeCount ? TUserAttrType(kind) : uatNone;
    const uint16_t number = rtl::GetU16(&r[oNumber]);
    FUsrAttrID = IsUserNumber(number) ? TAttributeID(number) : A_none;
    const uint16_t group = rtl::GetU16(&r[oGroup]);
    FGrpAttrID = group < AttributeIDCount && UserAttrTypeInfo(FAttrType).Statistical ? TAttributeID(group) : A_none;
    const uint8_t dataType = rtl::GetU8(&r[oDataType]);
    FAEDataType = dataType < AEDataTypeCount ? TAEDataType(dataType) : aedtAuto;
    // The counts come from the kind, not from the record.
    const TUserAttrTypeInfo& info = UserAttrTypeInfo(FAttrType);
    FVars.clear();
    FArgs.clear();
    ResizeVarsArgs(info.NumVars, info.NumArgs);
    for (int i = 0; i < FNumVars && i < MaxStoredItems; ++i)
        FVars[size_t(i)] = TAttributeID(rtl::GetU16(&r[size_t(oVars + 2 * i)]) & 0xFF);
    for (int i = 0; i < FNumArgs && i < MaxStoredItems; ++i)
        FArgs[size_t(i)] = rtl::GetF32(&r[size_t(oArgs + 4 * i)]);
    if ((FAttrType == uatDevide || FAttrType == uatMulp) && FArgs[0] == 0)
        FArgs[0] = 1;
    Reset(FDataControl);
    return true;
}

} // namespace korvex
