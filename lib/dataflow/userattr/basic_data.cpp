#include "lib/dataflow/userattr/basic_data.h"

#include "lib/dataflow/userattr/user_attribute.h"
#include "lib/model/acquisition/pax_converter.h"
#include "lib/model/attributes/attribute_texts.h"

#include <cmath>

namespace korvex {

TBasicData::TBasicData(TAnalysisInfo* AAnalysisInfo)
    : FInfo(AAnalysisInfo), FUserAttrMapper(std::make_unique<TUserAttrMapper>()),
      FAttrFormat(std::make_unique<TAttributeFormat>()) {}

TBasicData::~TBasicData() = default;

void TBasicData::Reset() { FInfo->Reset(FJumpOnSet, &FUserAttrMapper->GetUserIdxMap()); }

bool TBasicData::EvaluateDSetValue(TDataSetGeneric* DataSet, TAttributeID Attribute,
                                   double& Value) const {
    if (!DataSet || DataSet->SetID() >= GeneralSetIDCount)
        return false;
    return FJumpOnSet[DataSet->SetID()](DataSet, Attribute, Value);
}

bool TBasicData::GetDSetValues(TDataSetGeneric* DataSet, std::span<const TAttributeID> Attrs,
                               std::span<double> Values) const {
    for (size_t i = 0; i < Attrs.size() && i < Values.size(); ++i)
        if (!GetDSetValue(DataSet, Attrs[i], Values[i]))
            return false;
    return Values.size() >= Attrs.size();
}

bool TBasicData::GetDSetValuesSingle(TDataSetGeneric* DataSet, std::span<const TAttributeID> Attrs,
                                     std::span<float> Values) const {
    for (size_t i = 0; i < Attrs.size() && i < Values.size(); ++i) {
        double v = 0;
        if (!GetDSetValue(DataSet, Attrs[i], v))
            return false;
        Values[i] = float(v);
    }
    return Values.size() >= Attrs.size();
}

bool TBasicData::GetDSetValueAsString(TDataSetGeneric* ADataSet, TAttributeID Attribute, QString& AString) const {
    double v = 0;
    const bool valid = GetDSetValue(ADataSet, Attribute, v);
    AString = AttrToString(Attribute, v, valid);
    return valid;
}

QString TBasicData::AttrToString(TAttributeID AttrID, long double Value, bool IsEvaluated) const {
    return FAttrFormat->AttrToString(AttrID, Value, IsEvaluated);
}

QString TBasicData::AttrToCutString(TAttributeID AttrID, long double Value, bool IsEvaluated) const {
    return FAttrFormat->AttrToCutString(AttrID, Value, IsEvaluated);
}

QString TBasicData::AttrText(TAttributeID AttrID, TTextKind AKind) const {
    if (AttrID >= A_User01 && AttrID <= A_User63) {
        const TUserAttribute* attr = FUserAttrMapper->FindUserAttr(AttrID);
        if (!attr)
            return QStringLiteral("n/a");
        switch (AKind) {
        case TTextKind::Short: return attr->ShortName();
        case TTextKind::Long: return attr->LongName();
        case TTextKind::Unit: return attr->UnitText();
        case TTextKind::Desc: return attr->Description();
        }
    }
    if (AttrID >= A_PaxEu0 && AttrID <= A_PaxEu7 && FInfo->PaxConverter()) {
        if (const TPaxConvChannel* ch = FInfo->PaxConverter()->GetChannelOfAttr(AttrID)) {
            switch (AKind) {
            case TTextKind::Short: return ch->ShortName.Text();
            case TTextKind::Long: return ch->LongName.Text();
            case TTextKind::Unit: return ch->UnitText.Text();
            case TTextKind::Desc: return ch->Description.Text();
            }
        }
    }
    switch (AKind) {
    case TTextKind::Short: return korvex::GetAttrStr(AttrID);
    case TTextKind::Long: return korvex::GetAttrLongStr(AttrID);
    case TTextKind::Unit: return korvex::GetAttrUnit(AttrID);
    case TTextKind::Desc: return korvex::GetAttrDescription(AttrID);
    }
    return QString();
}

QString TBasicData::GetAttrStr(TAttributeID AttrID) const { return AttrText(AttrID, TTextKind::Short); }
QString TBasicData::GetAttrLongStr(TAttributeID AttrID) const { return AttrText(AttrID, TTextKind::Long); }
QString TBasicData::GetAttrUnitStr(TAttributeID AttrID) const { return AttrText(AttrID, TTextKind::Unit); }
QString TBasicData::GetAttrDescStr(TAttributeID AttrID) const { return AttrText(AttrID, TTextKind::Desc); }

QString TBasicData::GetAttrLongUnitStr(TAttributeID AttrID) const {
    const QString unit = GetAttrUnitStr(AttrID);
    if (unit == QLatin1String("n/a"))
        return unit;
    QString result = GetAttrLongStr(AttrID);
    if (!unit.isEmpty())
        result += QLatin1Char(' ') + unit;
    return result;
}

double TBasicData::TicksToSec(int64_t ATicks) const {
    const double result = double(ATicks) / double(FInfo->FTimeBase);
    return std::isfinite(result) ? result : 0;
}

double TBasicData::GetTimeDifSec(const TDataSetGeneric* FstSet, const TDataSetGeneric* ScndSet) const {
    return TicksToSec(ScndSet->Time() - FstSet->Time());
}
double TBasicData::GetFirstTime() const { return TicksToSec(FInfo->FFirstTime); }
double TBasicData::GetTimeOfSetAbs(const TDataSetGeneric* ADataSet) const { return TicksToSec(ADataSet->Time()); }
double TBasicData::GetTimeOfSetRel(const TDataSetGeneric* ADataSet) const {
    return TicksToSec(ADataSet->Time() - FInfo->FFirstTime);
}

double TBasicData::GetBaseClockUS() const {
    const TBaseClock& c = FInfo->FBaseClock;
    return double(c.Mantissa) * std::pow(10.0, double(c.Exponent) + 6);
}

double TBasicData::GetBaseClockMS() const {
    const TBaseClock& c = FInfo->FBaseClock;
    return double(c.Mantissa) * std::pow(10.0, double(c.Exponent) + 3);
}

} // namespace korvex
