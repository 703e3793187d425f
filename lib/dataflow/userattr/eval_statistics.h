#pragma once

// The running statistics of user attributes: sum, minimum, maximum, mean, average
// change, deviation from the previous value, variance and standard deviation.

#include "lib/dataflow/userattr/evaluator.h"

namespace korvex {

class TEvalSum : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

class TEvalMin : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

class TEvalMax : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

class TEvalMean : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override;
};

// The root of the mean reciprocal squared change between consecutive values.
class TEvalAvgChange : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override;

protected:
    double FPrevValue = 0;
};

class TEvalDeviation : public TEvalSingleVar {
public:
    using TEvalSingleVar::TEvalSingleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

protected:
    double FPrevValue = 0;
};

// Variance by the n-1 method.
class TEvalVariance : public TEvaluator {
public:
    TEvalVariance(const TUserAttribute* AOwner, TAttributeID AAttrID) : TEvaluator(AOwner), FAttrID(AAttrID) {}
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override;

protected:
    TAttributeID FAttrID;
    double FSums = 0;
    double FSqrSums = 0;
};

class TEvalStdDev : public TEvalVariance {
public:
    using TEvalVariance::TEvalVariance;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    double Value() const override;
};

} // namespace korvex
