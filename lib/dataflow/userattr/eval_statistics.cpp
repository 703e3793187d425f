#include "lib/dataflow/userattr/eval_statistics.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace korvex {

namespace {
// The text of a formula over one attribute, empty without a control.
QString Text1(IAttributeSource* ADataControl, const char* AFormat, TAttributeID AAttr) {
    if (!ADataControl)
        return QString();
    return rtl::Format(QString::fromLatin1(AFormat), {ADataControl->GetAttrLongUnitStr(AAttr)});
}
} // namespace

QString TEvalSum::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "sum(%s)", FAttrID);
}
QString TEvalSum::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Sum of %s", FAttrID);
}

QString TEvalMin::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "min(%s)", FAttrID);
}
QString TEvalMin::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Minimum of %s", FAttrID);
}

QString TEvalMax::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "max(%s)", FAttrID);
}
QString TEvalMax::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Maximum of %s", FAttrID);
}

QString TEvalMean::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "mean(%s)", FAttrID);
}
QString TEvalMean::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Mean of %s (Average)", FAttrID);
}

QString TEvalAvgChange::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "avgrate(%s)", FAttrID);
}
QString TEvalAvgChange::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Average of squared change of %s (see help for details)", FAttrID);
}

QString TEvalDeviation::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "dev(%s)", FAttrID);
}
QString TEvalDeviation::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Deviation of %s (current minus previous value)", FAttrID);
}

QString TEvalVariance::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "var(%s)", FAttrID);
}
QString TEvalVariance::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Variance of %s, using the n-1 method (unbiased)", FAttrID);
}

QString TEvalStdDev::FunctionLongStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "stddev(%s)", FAttrID);
}
QString TEvalStdDev::FunctionDescStr(IAttributeSource* ADataControl) const {
    return Text1(ADataControl, "Standard deviation of %s (square root of var(%0:s))", FAttrID);
}

bool TEvalSum::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    // A sum that would overflow keeps what it has, as for a set without the value.
    if (GetAttr(ADataSet, FAttrID, x) && AddFinite(FValue, x)) {
        FValid = true;
        ++FCounter;
    }
    return FValid;
}

bool TEvalSingleVar::AddExtreme(TDataSetGeneric* ADataSet, bool ASmaller) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        if (FCounter == 0 || (ASmaller ? x < FValue : x > FValue))
            FValue = x;
        ++FCounter;
    }
    return FValid;
}

bool TEvalMin::AddSet(TDataSetGeneric* ADataSet) {
    return AddExtreme(ADataSet, true);
}

bool TEvalMax::AddSet(TDataSetGeneric* ADataSet) {
    return AddExtreme(ADataSet, false);
}

bool TEvalMean::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x) && AddFinite(FValue, x);
    if (FValid)
        ++FCounter;
    return FValid;
}

double TEvalMean::Value() const {
    return FValid && FCounter > 0 ? FiniteOr0(FValue / FCounter) : 0.0;
}

bool TEvalAvgChange::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        if (FCounter > 0) {
            const double d = x - FPrevValue;
            if (d * d > 0)
                AddFinite(FValue, 1.0 / (d * d));
        }
        ++FCounter;
        FPrevValue = x;
    }
    return FValid;
}

double TEvalAvgChange::Value() const {
    return FValid && FCounter > 1 ? FiniteOr0(std::sqrt(FValue / (FCounter - 1))) : 0.0;
}

bool TEvalDeviation::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        FValue = FiniteOr0(x - FPrevValue);
        ++FCounter;
        FPrevValue = x;
    }
    return FValid;
}

bool TEvalVariance::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    double sums = FSums;
    double sqrSums = FSqrSums;
    FValid = GetAttr(ADataSet, FAttrID, x) && AddFinite(sums, x) && AddFinite(sqrSums, x * x);
    if (FValid) {
        FSums = sums;
        FSqrSums = sqrSums;
        ++FCounter;
    }
    return FValid;
}

double TEvalVariance::Value() const {
    if (!FValid || FCounter <= 1)
        return 0.0;
    return FiniteOr0((FSqrSums - FSums * FSums / FCounter) / (FCounter - 1));
}

double TEvalStdDev::Value() const {
    // Rounding can leave a variance of equal values a hair below 0.
    const double variance = TEvalVariance::Value();
    return variance > 0 ? FiniteOr0(std::sqrt(variance)) : 0.0;
}

} // namespace korvex
