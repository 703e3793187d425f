#include "lib/dataflow/userattr/evaluator.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "lib/dataflow/userattr/basic_data.h"
#include "lib/dataflow/userattr/user_attribute.h"

#include <cmath>

namespace korvex {

double FiniteOr0(double AValue) {
    return std::isfinite(AValue) ? AValue : 0.0;
}

bool AddFinite(double& ASum, double AValue) {
    const double sum = ASum + AValue;
    if (!std::isfinite(sum))
        return false;
    ASum = sum;
    return true;
}

TEvaluator::TEvaluator(const TUserAttribute* AOwner) : FOwner(AOwner) {
    if (AOwner && AOwner->DataControl()) {
        FDataControl = AOwner->DataControl();
        FBasicData = FDataControl->BasicData();
    }
}

QString TEvaluator::GetVarCaption(int Index) const {
    return ListCaption({"x", "y", "z"}, Index);
}

QString TEvaluator::GetArgCaption(int) const {
    return QStringLiteral("A");
}

bool TEvaluator::GetAttr(TDataSetGeneric* ADataSet, TAttributeID AAttr, double& AValue) const {
    return FBasicData && FBasicData->GetDSetValue(ADataSet, AAttr, AValue) && std::isfinite(AValue);
}

QString TEvaluator::N(IAttributeSource* ADataControl, TAttributeID AAttr) {
    return ADataControl->GetAttrLongUnitStr(AAttr);
}

QString TEvaluator::ListCaption(std::initializer_list<const char*> ACaptions, int Index) {
    if (Index < 1 || Index > int(ACaptions.size()))
        return QString();
    return QString::fromUtf8(*(ACaptions.begin() + (Index - 1)));
}

bool TEvalDoubleVar::GetXY(TDataSetGeneric* ADataSet, double& X, double& Y) const {
    return GetAttr(ADataSet, FAttrID1, X) && GetAttr(ADataSet, FAttrID2, Y);
}

} // namespace korvex
