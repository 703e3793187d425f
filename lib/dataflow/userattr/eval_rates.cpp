#include "lib/dataflow/userattr/eval_rates.h"

#include "lib/dataflow/userattr/attribute_source.h"
#include "lib/text/unicodes/unicodes.h"
#include "platform/rtl/format.h"

namespace korvex {

namespace {
QString Symbols(const char* AText) { return ReplaceSumSymbol(ReplaceDeltaSymbol(QString::fromLatin1(AText))); }
constexpr float MinInterval = 0.001f;
} // namespace

TEvalSimpleRate::TEvalSimpleRate(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID)
    : TEvaluator(AOwner), FRateAttrID(ARateAttrID), FRefAttrID(ARefAttrID) {}

TEvalSimpleRate::TEvalSimpleRate(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID,
                                 float ARefIv)
    : TEvalSimpleRate(AOwner, ARateAttrID, ARefAttrID) {
    FRefIv = ARefIv < MinInterval ? MinInterval : ARefIv;
    FHandler.Setup(FRefIv, 0, rtRate);
}

bool TEvalSimpleRate::GetRateAndRef(TDataSetGeneric* ADataSet, double& ARate, double& ARef) const {
    return GetAttr(ADataSet, FRateAttrID, ARate) && GetAttr(ADataSet, FRefAttrID, ARef);
}

QString TEvalSimpleRate::FunctionLongStr(IAttributeSource* C) const {
    return C ? rtl::Format(QStringLiteral("Rate: %s(n)/(%0.2n * %s)"), {N(C, FRateAttrID), FRefIv, N(C, FRefAttrID)})
             : QString();
}

QString TEvalSimpleRate::FunctionDescStr(IAttributeSource* C) const {
    return C ? QStringLiteral("Activity or intensity rate over a defined interval of time or pressure.") : QString();
}

QString TEvalSimpleRate::GetVarCaption(int Index) const { return ListCaption({"x", "b"}, Index); }

QString TEvalSimpleRate::GetArgCaption(int Index) const { return Index == 1 ? Symbols("DeltaB") : QString(); }

bool TEvalSimpleRate::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0, b = 0;
    if (GetRateAndRef(ADataSet, x, b)) {
        FHandler.AddStep(x, b);
        FValid = FHandler.RateValid();
    }
    return FValid;
}

TEvalDeltaRate1::TEvalDeltaRate1(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID,
                                 float ARefIv, float AMinDiv)
    : TEvalSimpleRate(AOwner, ARateAttrID, ARefAttrID) {
    FRefIv = ARefIv;
    FMinDiv = AMinDiv < MinInterval ? MinInterval : AMinDiv;
    FHandler.Setup(FRefIv, FMinDiv, rtDeltaR1x);
}

QString TEvalDeltaRate1::FunctionLongStr(IAttributeSource* C) const {
    return C ? Symbols("sum(x[B-DeltaB]..x[B])/Max(sum(x[B-2DeltaB]..x[B-DeltaB]), Xmin)") : QString();
}

QString TEvalDeltaRate1::FunctionDescStr(IAttributeSource* C) const {
    return C ? QStringLiteral("The ratio of activity or intensity of the last to the previous interval.") : QString();
}

QString TEvalDeltaRate1::GetArgCaption(int Index) const {
    if (Index == 1)
        return Symbols("DeltaB");
    return Index == 2 ? QStringLiteral("Xmin") : QString();
}

bool TEvalDeltaRate1::AddSet(TDataSetGeneric* ADataSet) {
    double x = 0, b = 0;
    if (GetRateAndRef(ADataSet, x, b)) {
        FHandler.AddStep(x, b);
        FValid = FHandler.RateValid();
    } else {
        FValid = false;
    }
    return FValid;
}

TEvalDeltaRate2::TEvalDeltaRate2(const TUserAttribute* AOwner, TAttributeID ARateAttrID, TAttributeID ARefAttrID,
                                 float ARefIv)
    : TEvalDeltaRate1(AOwner, ARateAttrID, ARefAttrID, ARefIv, 0) {
    FHandler.Setup(FRefIv, FMinDiv, rtDeltaR2x);
}

QString TEvalDeltaRate2::FunctionLongStr(IAttributeSource* C) const {
    return C ? Symbols("sum(x[b-Deltab]..x[b])/sum(x[B-2Deltab]..x[b])") : QString();
}

QString TEvalDeltaRate2::FunctionDescStr(IAttributeSource* C) const {
    return C ? QStringLiteral("The ratio of activity or intensity of the last to the two last intervals.") : QString();
}

} // namespace korvex
