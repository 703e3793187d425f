#include "lib/model/inputdevices/plk2_input_device_rec.h"

namespace korvex {

const TXMLEnumInfo& XMLEnumInfo(TPLK2_InputMode) {
    static const TXMLEnumInfo info{
        QStringLiteral("TPLK2_InputMode"),
        {QStringLiteral("plk2im_NA"), QStringLiteral("plk2im_Mode1_DC28V50Ohm"),
         QStringLiteral("plk2im_Mode2_AC0V100kOhm"), QStringLiteral("plk2im_Mode3_DCxV200Ohm"),
         QStringLiteral("plk2im_Mode4_DCxV50Ohm")},
        {}};
    return info;
}

const TXMLEnumInfo& XMLEnumInfo(TPLK2_PulsingMode) {
    static const TXMLEnumInfo info{
        QStringLiteral("TPLK2_PulsingMode"),
        {QStringLiteral("plk2pm_None"), QStringLiteral("plk2pm_PulseThru"), QStringLiteral("plk2pm_ASTPulse")},
        {}};
    return info;
}

void TPLK2_InputDeviceRec::Setup(uint8_t ADevID, const QString& AName, const QString& AGrpName,
                                 float APreampGaindB, bool AProgGain, float ADC, TPLK2_InputMode AInpMode,
                                 TPLK2_PulsingMode APulsingMode, TPLK2_PulsingModes APulsingModes,
                                 THWChannelCodes AValidFor) {
    FDevID = ADevID;
    FName = AName;
    FGrpName = AGrpName;
    FPreampGaindB = APreampGaindB;
    FProgGain = AProgGain;
    FDC = ADC;
    FInpMode = AInpMode;
    FPulsingMode = APulsingMode;
    FPulsingModes = APulsingModes;
    FValidFor = AValidFor;
}

const TXMLTypeInfo& TPLK2_InputDeviceRec::StaticXMLType() {
    using C = TPLK2_InputDeviceRec;
    static const TXMLTypeInfo info =
        TXMLTypeBuilder<C>(QStringLiteral("TPLK2_InputDeviceRec"))
            .Inherits(TXMLListObjectBase::StaticXMLType())
            .Attribute({QStringLiteral("InputDevice")})
            .Field(QStringLiteral("FDevID"), &C::FDevID, {QStringLiteral("ID")})
            .Field(QStringLiteral("FName"), &C::FName, {QStringLiteral("Name")})
            .Field(QStringLiteral("FGrpName"), &C::FGrpName, {QStringLiteral("GroupName")})
            .Field(QStringLiteral("FPreampGaindB"), &C::FPreampGaindB, {QStringLiteral("PreampGaindB")})
            .Field(QStringLiteral("FProgGain"), &C::FProgGain, {QStringLiteral("ProgGain")})
            .Field(QStringLiteral("FDC"), &C::FDC, {QStringLiteral("DC")})
            .Field(QStringLiteral("FInpMode"), &C::FInpMode, {QStringLiteral("InputMode")})
            .Field(QStringLiteral("FPulsingMode"), &C::FPulsingMode, {QStringLiteral("PulsingMode")})
            .Property<bool>(QStringLiteral("pm_PT"), &C::pm_PT, &C::SetPm_PT, {QStringLiteral("pm_PulseThrough")})
            .Property<bool>(QStringLiteral("pm_AST"), &C::pm_AST, &C::SetPm_AST, {QStringLiteral("pm_AST")})
            .Property<bool>(QStringLiteral("vf_PelkP"), &C::vf_PelkP, &C::SetVf_PelkP, {QStringLiteral("vf_PelkP")})
            .Property<bool>(QStringLiteral("vf_Pelk2"), &C::vf_Pelk2, &C::SetVf_Pelk2, {QStringLiteral("vf_Pelk-2")})
            .Creatable()
            .Build();
    return info;
}

} // namespace korvex
