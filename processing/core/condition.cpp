#include "processing/core/condition.h"

#include "lib/dataflow/source/data_source.h"
#include "lib/dataflow/tree/data_control.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/files/file.h"
#include "lib/model/fields/flt_variables.h"
#include "platform/rtl/binary.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

constexpr double kEqualTolerance = 0.0001;

// The filter variable number VarIndex of the control's source; nullptr when none.
TFltVariable* VariableOf(const TDataControl* AControl, int32_t AVarIndex) {
    if (!AControl || AVarIndex < 1)
        return nullptr;
    TDataSource* source = AControl->DataSource();
    if (!source || !source->Variables())
        return nullptr;
    return source->Variables()->GetVariable(AVarIndex);
}

} // namespace

bool IsFlagAttribute(TAttributeID A) {
    switch (A) {
    case A_Timeout:
    case A_MultiPk:
    case A_ROvlap:
    case A_FlagSat:
    case A_BufFull:
    case A_XdBnotOK:
    case A_CalHit:
    case A_LoadSlope:
    case A_CalReceiver:
    case A_CalSender:
    case A_AfterTMod:
    case A_DToShort:
    case A_ExtCasc:
    case A_FEFltRatio:
    case A_Pulsing:
    case A_NoTRAI:
        return true;
    default:
        return false;
    }
}

QString FilterRelationText(int ARelation) {
    static const char* const texts[FilterRelationCount] = {"na", "<", "<=", "=", "<>", ">=", ">"};
    return ARelation >= 0 && ARelation < FilterRelationCount ? QString::fromLatin1(texts[ARelation])
                                                             : QString();
}

void TCondition::Assign(const TCondition& Source) {
    FAttribute = Source.FAttribute;
    FRelation = Source.FRelation;
    FDataControl = Source.FDataControl;
    FValue = Source.FValue;
    FVarIndex = Source.FVarIndex;
}

void TCondition::Setup(TAttributeID Attribute, TFilterRelation Relation, float Value) {
    FAttribute = Attribute;
    SetRelation(Relation);
    FValue = Value;
    FAlwaysTrue = false;
}

void TCondition::SetRelation(TFilterRelation AValue) {
    FRelation = AValue < FilterRelationCount ? AValue : frNone;
}

void TCondition::SetVarIndex(int32_t AValue) {
    FVarIndex = std::clamp(AValue, 0, MaxVarIndex);
}

void TCondition::SetDataControl(TDataControl* DataControl) {
    FDataControl = DataControl;
    if (FVarIndex >= 1 && FRelation != frNone)
        if (const TFltVariable* v = VariableOf(FDataControl, FVarIndex))
            FValue = v->Value();
}

bool TCondition::Pass(TDataSetGeneric* DataSet) const {
    if (FAlwaysTrue)
        return true;
    const TBasicData* basic = FDataControl ? FDataControl->BasicData() : nullptr;
    double x = 0;
    if (!basic || !DataSet || !basic->GetDSetValue(DataSet, FAttribute, x))
        return false;
    const double v = FValue;
    switch (FRelation) {
    case frLower:
        return x < v;
    case frLowerEqual:
        return x <= v;
    case frEqual:
        return std::fabs(x - v) < kEqualTolerance;
    case frNoEqual:
        return x != v;
    case frGreaterEqual:
        return x >= v;
    case frGreater:
        return x > v;
    case frNone:
    default:
        return false;
    }
}

void TCondition::GetString(bool ShowAttribute, bool ShowRelation, bool ShowValue,
                           QString& Text) const {
    Text.clear();
    if (!FDataControl)
        return;
    auto append = [&Text](const QString& APart) {
        if (!Text.isEmpty())
            Text += QLatin1Char(' ');
        Text += APart;
    };
    if (ShowAttribute) {
        Text = FDataControl->GetAttrStr(FAttribute).trimmed();
        const QString unit = FDataControl->GetAttrUnitStr(FAttribute).trimmed();
        if (!unit.isEmpty())
            Text += QLatin1Char(' ') + unit;
    }
    if (ShowRelation && FRelation != frNone)
        append(FilterRelationText(FRelation));
    if (ShowValue && FRelation != frNone) {
        append(FDataControl->AttrToCutString(FAttribute, FValue, true).trimmed());
        if (ShowAttribute && ShowRelation)
            if (const TFltVariable* v = VariableOf(FDataControl, FVarIndex))
                Text += rtl::Format(QStringLiteral(" (%s)"), {v->Name()});
    }
}

bool TCondition::BooleanCheck() {
    if (!IsFlagAttribute(FAttribute))
        return false;
    bool changed = FRelation != frEqual;
    FRelation = frEqual;
    if (FValue != 1.0f && FValue != 0.0f) {
        FValue = FValue >= 0.5f ? 1.0f : 0.0f;
        changed = true;
    }
    return changed;
}

bool TCondition::Equalto(const TCondition* Other) const {
    return Other && Other->FAttribute == FAttribute && Other->FRelation == FRelation &&
           std::fabs(double(Other->FValue) - double(FValue)) < kEqualTolerance;
}

bool TCondition::Save(TFile& AFile) const {
    uint8_t raw[RecordSize] = {};
    rtl::PutU16(raw, RecordSize);
    rtl::PutU8(raw + 2, FAttribute);
    rtl::PutU8(raw + 3, FRelation);
    rtl::PutF32(raw + 4, FValue);
    rtl::PutU8(raw + 8, uint8_t(std::clamp(FVarIndex, 0, MaxVarIndex)));
    return AFile.Write(raw, RecordSize);
}

bool TCondition::Load(TFile& AFile) {
    uint8_t raw[RecordSize];
    if (!AFile.Read(raw, RecordSize) || rtl::GetU16(raw) != RecordSize)
        return false;
    const uint8_t relation = rtl::GetU8(raw + 3);
    if (relation >= FilterRelationCount)
        return false;
    FAttribute = TAttributeID(rtl::GetU8(raw + 2));
    FRelation = TFilterRelation(relation);
    FValue = rtl::GetF32(raw + 4);
    FVarIndex = rtl::GetU8(raw + 8);
    return true;
}

} // namespace korvex
