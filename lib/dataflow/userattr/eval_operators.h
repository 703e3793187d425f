#pragma once

// The operator evaluators of user attributes: results for the last set only
// (ratio, product, power, logarithms, linear scales, weighted sum, amplitude
// correction).

#include "lib/dataflow/userattr/evaluator.h"

namespace korvex {

class TEvalDevide : public TEvalDoubleVar {
public:
    using TEvalDoubleVar::TEvalDoubleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

class TEvalMulp : public TEvalDoubleVar {
public:
    using TEvalDoubleVar::TEvalDoubleVar;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

class TEvalPower : public TEvalSingleVar {
public:
    TEvalPower(const TUserAttribute* AOwner, TAttributeID AAttrID, double AMultiply, double AExp)
        : TEvalSingleVar(AOwner, AAttrID), FExp(AExp), FMultiply(AMultiply) {}
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

protected:
    double FExp;
    double FMultiply;
};

// A * log_B(x), computed as FFactor * ln x.
class TEvalLogarithm : public TEvalSingleVar {
public:
    TEvalLogarithm(const TUserAttribute* AOwner, TAttributeID AAttrID, float AMultiply, float ABase);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

    double Factor() const { return FFactor; }
    float Multiply() const { return FMultiply; }
    float Base() const { return FBase; }

protected:
    double FFactor = 0;
    float FMultiply;
    float FBase;
};

// A * ln(x).
class TEvalLogn : public TEvalLogarithm {
public:
    TEvalLogn(const TUserAttribute* AOwner, TAttributeID AAttrID, float AMultiply);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
};

// (M * x) + T.
class TEvalLinMXT : public TEvalSingleVar {
public:
    TEvalLinMXT(const TUserAttribute* AOwner, TAttributeID AAttrID, float M, float T)
        : TEvalSingleVar(AOwner, AAttrID), FM(M), FT(T) {}
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;

protected:
    float FM;
    float FT;
};

// (x + T) * M.
class TEvalLinXTM : public TEvalLinMXT {
public:
    using TEvalLinMXT::TEvalLinMXT;
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
};

// (A * x) + (B * y).
class TEvalAxPlusBy : public TEvaluator {
public:
    TEvalAxPlusBy(const TUserAttribute* AOwner, TAttributeID AX, TAttributeID AY, float AA, float AB)
        : TEvaluator(AOwner), FX(AX), FY(AY), FA(AA), FB(AB) {}
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetVarCaption(int Index) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override { return FValue; }

protected:
    double FValue = 0;
    TAttributeID FX;
    TAttributeID FY;
    float FA;
    float FB;
};

// An amplitude corrected for the distance: + A20 * d / D20 up to D20, then rising
// linearly to AMax at DMax, AMax beyond.
class TEvalAmpCorr : public TEvaluator {
public:
    TEvalAmpCorr(const TUserAttribute* AOwner, TAttributeID AAttrAmp, TAttributeID AAttrDst, float A20,
                 float AMax, float D20, float DMax);
    QString FunctionLongStr(IAttributeSource* ADataControl) const override;
    QString FunctionDescStr(IAttributeSource* ADataControl) const override;
    QString GetVarCaption(int Index) const override;
    QString GetArgCaption(int Index) const override;
    bool AddSet(TDataSetGeneric* ADataSet) override;
    double Value() const override { return FValue; }

    float D20() const { return FD20; }
    float DMax() const { return FDMax; }

protected:
    double FValue = 0;
    TAttributeID FAttrAmp;
    TAttributeID FAttrDst;
    float FA20;
    float FAMax;
    float FD20;
    float FDMax;
};

} // namespace korvex
