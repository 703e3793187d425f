#include "lib/dataflow/userattr/eval_operators.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {
QString Fmt(IAttributeSource* ADataControl, const char* AFormat, std::initializer_list<rtl::TFormatArg> AArgs) {
    if (!ADataControl)
        return QString();
    return rtl::Format(QString::fromLatin1(AFormat), AArgs);
}
} // namespace

// --- ratio and product ------------------------------------------------------

QString TEvalDevide::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * %s / %s", {double(FFactor), N(C, FAttrID1), N(C, FAttrID2)}) : QString();
}
QString TEvalDevide::FunctionDescStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * %s divided by %s", {double(FFactor), N(C, FAttrID1), N(C, FAttrID2)}) : QString();
}

bool TEvalDevide::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0, y = 0;
    FValid = GetXY(ADataSet, x, y);
    if (!FValid) {
        FValue = 0;
        return FValid;
    }
    FValue = std::fabs(y) <= 1e-12 ? 0.0 : FiniteOr0(double(FFactor) * x / y);
    ++FCounter;
    return FValid;
}

QString TEvalMulp::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * %s * %s", {double(FFactor), N(C, FAttrID1), N(C, FAttrID2)}) : QString();
}
QString TEvalMulp::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }

bool TEvalMulp::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0, y = 0;
    FValid = GetXY(ADataSet, x, y);
    if (!FValid) {
        FValue = 0;
        return FValid;
    }
    FValue = FiniteOr0(double(FFactor) * x * y);
    ++FCounter;
    return FValid;
}

// --- power and logarithms -------------------------------------------------------

QString TEvalPower::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * %s^%0.5g", {FMultiply, N(C, FAttrID), FExp}) : QString();
}
QString TEvalPower::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }
QString TEvalPower::GetArgCaption(int Index) const { return ListCaption({"A", "K"}, Index); }

bool TEvalPower::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        FValue = FiniteOr0(FMultiply * std::pow(x, FExp));
        ++FCounter;
    }
    return FValid;
}

TEvalLogarithm::TEvalLogarithm(const TUserAttribute* AOwner, TAttributeID AAttrID, float AMultiply, float ABase)
    : TEvalSingleVar(AOwner, AAttrID), FMultiply(AMultiply), FBase(ABase) {
    if (FBase == 0 || FBase == 1) {
        FMultiply = 1;
        FBase = 10;
    }
    FFactor = double(FMultiply) / std::log(double(FBase));
    if (!std::isfinite(FFactor)) {
        FMultiply = 1;
        FBase = 10;
        FFactor = 1 / std::log(10.0);
    }
}

QString TEvalLogarithm::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * lg(%s), base %0.5g", {FMultiply, N(C, FAttrID), FBase}) : QString();
}
QString TEvalLogarithm::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }
QString TEvalLogarithm::GetArgCaption(int Index) const { return ListCaption({"A", "B"}, Index); }

bool TEvalLogarithm::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (!FValid)
        return FValid;
    const double value = FFactor * std::log(x);
    if (x <= 0 || !std::isfinite(value)) {
        FValue = 0;
        FValid = false;
        return FValid;
    }
    FValue = value;
    ++FCounter;
    return FValid;
}

TEvalLogn::TEvalLogn(const TUserAttribute* AOwner, TAttributeID AAttrID, float AMultiply)
    : TEvalLogarithm(AOwner, AAttrID, AMultiply, 10) {
    FFactor = FMultiply;
}

QString TEvalLogn::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "%0.5g * ln(%s)", {FMultiply, N(C, FAttrID)}) : QString();
}
QString TEvalLogn::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }

// --- linear scales and weighted sum -----------------------------------------------

QString TEvalLinMXT::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "(%0.7g * %s) + %0.7g", {FM, N(C, FAttrID), FT}) : QString();
}
QString TEvalLinMXT::FunctionDescStr(IAttributeSource* C) const {
    return C ? Fmt(C, "Linear function: (%0.7g * %s) + %0.7g", {FM, N(C, FAttrID), FT}) : QString();
}
QString TEvalLinMXT::GetArgCaption(int Index) const { return ListCaption({"M", "K"}, Index); }

bool TEvalLinMXT::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        FValue = FiniteOr0(double(FM) * x + double(FT));
        ++FCounter;
    }
    return FValid;
}

QString TEvalLinXTM::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "(%0.7g + %s) * %0.7g)", {FT, N(C, FAttrID), FM}) : QString();
}
QString TEvalLinXTM::FunctionDescStr(IAttributeSource* C) const {
    return C ? Fmt(C, "Linear function: (%0.7g + %s) * %0.7g", {FT, N(C, FAttrID), FM}) : QString();
}

bool TEvalLinXTM::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0;
    FValid = GetAttr(ADataSet, FAttrID, x);
    if (FValid) {
        FValue = FiniteOr0((x + double(FT)) * double(FM));
        ++FCounter;
    }
    return FValid;
}

QString TEvalAxPlusBy::FunctionLongStr(IAttributeSource* C) const {
    return C ? Fmt(C, "Sum: (%0.7g * %s) + (%0.7g * %s)", {FA, N(C, FX), FB, N(C, FY)}) : QString();
}
QString TEvalAxPlusBy::FunctionDescStr(IAttributeSource* C) const { return FunctionLongStr(C); }
QString TEvalAxPlusBy::GetVarCaption(int Index) const { return ListCaption({"x", "y"}, Index); }
QString TEvalAxPlusBy::GetArgCaption(int Index) const { return ListCaption({"A", "B"}, Index); }

bool TEvalAxPlusBy::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0, y = 0;
    FValid = GetAttr(ADataSet, FX, x) && GetAttr(ADataSet, FY, y);
    if (FValid) {
        FValue = FiniteOr0(double(FA) * x + double(FB) * y);
        ++FCounter;
    }
    return FValid;
}

// --- amplitude correction ------------------------------------------------------------

TEvalAmpCorr::TEvalAmpCorr(const TUserAttribute* AOwner, TAttributeID AAttrAmp, TAttributeID AAttrDst, float A20,
                           float AMax, float D20, float DMax)
    : TEvaluator(AOwner), FAttrAmp(AAttrAmp), FAttrDst(AAttrDst), FA20(A20), FAMax(AMax), FD20(D20), FDMax(DMax) {
    if (!(FD20 > 0))
        FD20 = 1;
    if (FD20 == FDMax)
        FDMax = FD20 + 1;
}

QString TEvalAmpCorr::FunctionLongStr(IAttributeSource* C) const {
    return C ? QStringLiteral("Corrected Amp.") : QString();
}
QString TEvalAmpCorr::FunctionDescStr(IAttributeSource* C) const {
    return C ? Fmt(C, "Amplitude-Correction: %s + f(%s); Atmax: %0.4g, At20: %0.4g, Dmax: %0.7g, D20: %0.7g",
                   {N(C, FAttrAmp), N(C, FAttrDst), FAMax, FA20, FDMax, FD20})
             : QString();
}
QString TEvalAmpCorr::GetVarCaption(int Index) const { return ListCaption({"Amp", "Dst"}, Index); }
QString TEvalAmpCorr::GetArgCaption(int Index) const { return ListCaption({"At20", "Atmax", "D20", "Dmax"}, Index); }

bool TEvalAmpCorr::AddSet(TDataSetGeneric* ADataSet) {
    double a = 0, d = 0;
    FValid = GetAttr(ADataSet, FAttrAmp, a) && GetAttr(ADataSet, FAttrDst, d);
    if (!FValid)
        return FValid;
    if (d <= FD20) {
        FValue = a + d * FA20 / FD20;
    } else {
        d = std::min(d, double(FDMax));
        FValue = a + FA20 + (d - FD20) * (double(FAMax) - FA20) / (double(FDMax) - FD20);
    }
    FValue = FiniteOr0(FValue);
    ++FCounter;
    return FValid;
}

} // namespace korvex
