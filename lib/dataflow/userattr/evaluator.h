#pragma once

// The evaluator of a user attribute: fed the data sets of a run one at a time, it
// asks the basic data of the chain for the values it needs and keeps the result for
// the last set or a running statistic. It also gives the formula texts and the
// captions of the variables and arguments. Results that cannot be computed
// (not finite) are 0.

#include "lib/model/attributes/attribute_id.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace korvex {

class IAttributeSource;
class TBasicData;
class TDataSetGeneric;
class TUserAttribute;

class TEvaluator {
public:
    // Takes the data control of the owner and its basic data (both nil without).
    explicit TEvaluator(const TUserAttribute* AOwner);
    virtual ~TEvaluator() = default;
    TEvaluator(const TEvaluator&) = delete;
    TEvaluator& operator=(const TEvaluator&) = delete;

    // Empty unless ADataControl is given.
    virtual QString FunctionLongStr(IAttributeSource* ADataControl) const = 0;
    virtual QString FunctionDescStr(IAttributeSource* ADataControl) const = 0;
    // Index counted from 1; empty without a caption. "x", "y", "z" and "A".
    virtual QString GetVarCaption(int Index) const;
    virtual QString GetArgCaption(int Index) const;
    // Takes one set into the evaluation; returns the validity.
    virtual bool AddSet(TDataSetGeneric* ADataSet) = 0;
    virtual double Value() const = 0;

    bool Valid() const { return FValid; }
    int32_t Counter() const { return FCounter; }
    const TUserAttribute* Owner() const { return FOwner; }

protected:
    // The value of AAttr in ADataSet; false without basic data or when not available.
    // A value that is not a finite number counts as not available: the set cannot be
    // computed, and no running statistic takes it in.
    bool GetAttr(TDataSetGeneric* ADataSet, TAttributeID AAttr, double& AValue) const;
    // The long name and unit of an attribute as the control shows it.
    static QString N(IAttributeSource* ADataControl, TAttributeID AAttr);
    // Captions from a list ("A", "K"), empty beyond it.
    static QString ListCaption(std::initializer_list<const char*> ACaptions, int Index);

    const TUserAttribute* FOwner; // not owned
    bool FValid = false;
    int32_t FCounter = 0;
    TBasicData* FBasicData = nullptr;         // not owned
    IAttributeSource* FDataControl = nullptr; // not owned
};

// 0 for a result that is not a finite number.
double FiniteOr0(double AValue);
// ASum + AValue into ASum when that is finite; otherwise false and ASum unchanged.
bool AddFinite(double& ASum, double AValue);

class TEvalSingleVar : public TEvaluator {
public:
    TEvalSingleVar(const TUserAttribute* AOwner, TAttributeID AAttrID)
        : TEvaluator(AOwner), FAttrID(AAttrID) {}
    double Value() const override { return FValue; }

protected:
    // The running minimum (ASmaller) or maximum of the variable.
    bool AddExtreme(TDataSetGeneric* ADataSet, bool ASmaller);

    TAttributeID FAttrID;
    double FValue = 0;
};

class TEvalDoubleVar : public TEvaluator {
public:
    TEvalDoubleVar(const TUserAttribute* AOwner, TAttributeID AAttrID1, TAttributeID AAttrID2,
                   float AFactor)
        : TEvaluator(AOwner), FAttrID1(AAttrID1), FAttrID2(AAttrID2), FFactor(AFactor) {}
    double Value() const override { return FValue; }

protected:
    // Both values; false when one is missing.
    bool GetXY(TDataSetGeneric* ADataSet, double& X, double& Y) const;

    TAttributeID FAttrID1;
    TAttributeID FAttrID2;
    float FFactor;
    double FValue = 0;
};

} // namespace korvex
