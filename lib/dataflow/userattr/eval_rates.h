#pragma once

// Rate evaluators of user attributes: the sum of a value over the last interval of
// a reference attribute (time, pressure), divided by the interval, by the sum of the
// interval before or by the sum of the two last intervals.

#include "lib/dataflow/sets/rate_handler.h"
#include "lib/dataflow/userattr/evaluator.h"

namespace korvex {

class TEvalSimpleRate : public TEvaluator {
public:
    // An interval below 0.001 becomes 0.001.
    TEvalSimpleRate(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID, float ARefIv);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetVarCaption(int Index) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override { return FHandler.Rate(); }

    float RefIv() const { return FRefIv; }
    const TRateHandler& Handler() const { return FHandler; }

protected:
    TEvalSimpleRate(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID);
    // Both values; false when one is missing.
    bool GetRateAndRef(TDataSetGeneric* ADataSet, double& ARate, double& ARef) const;

    TRateHandler FHandler;
    TAttributeID FRateAttrID;
    TAttributeID FRefAttrID;
    float FRefIv = 0;
};

class TEvalDeltaRate1 : public TEvalSimpleRate {
public:
    // The interval unchanged; a smallest divisor below 0.001 becomes 0.001.
    TEvalDeltaRate1(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID, float ARefIv,
                    float AMinDiv);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

    float MinDiv() const { return FMinDiv; }

protected:
    float FMinDiv = 0;
};

class TEvalDeltaRate2 : public TEvalDeltaRate1 {
public:
    TEvalDeltaRate2(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID, float ARefIv);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
};

} // namespace korvex
