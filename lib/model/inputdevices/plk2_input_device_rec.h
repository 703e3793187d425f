#pragma once

// One input device of a channel of the newer channel board (a preamplifier, or a
// sensor with built-in preamplifier): its gain, DC supply, input mode, the
// calibration-pulse modes it supports and the board generations it works with.
// Stored as the element "InputDevice" of the input-device list file.

#include "lib/model/channeltypes/channel_types.h"
#include "lib/xml/xml_type_info.h"

#include <QString>

#include <cstdint>

namespace korvex {

// Name tables of the enumerations as the device file stores them.
const TXMLEnumInfo& XMLEnumInfo(TPLK2_InputMode);
const TXMLEnumInfo& XMLEnumInfo(TPLK2_PulsingMode);

class TPLK2_InputDeviceRec : public TXMLListObjectBase {
public:
    TPLK2_InputDeviceRec() = default;

    void Setup(uint8_t ADevID, const QString& AName, const QString& AGrpName, float APreampGaindB,
               bool AProgGain, float ADC, TPLK2_InputMode AInpMode, TPLK2_PulsingMode APulsingMode,
               TPLK2_PulsingModes APulsingModes, THWChannelCodes AValidFor);

    uint8_t DevID() const { return FDevID; }
    const QString& Name() const { return FName; }
    const QString& GrpName() const { return FGrpName; }
    float PreampGaindB() const { return FPreampGaindB; }
    bool ProgGain() const { return FProgGain; }
    // DC supply of the input in volts.
    float DC() const { return FDC; }
    TPLK2_InputMode InpMode() const { return FInpMode; }
    TPLK2_PulsingMode PulsingMode() const { return FPulsingMode; }
    TPLK2_PulsingModes PulsingModes() const { return FPulsingModes; }
    THWChannelCodes ValidFor() const { return FValidFor; }

    // The persistent flags over single members of the two sets.
    bool pm_PT() const { return FPulsingModes.Contains(plk2pm_PulseThru); }
    void SetPm_PT(bool AValue) { SetMember(FPulsingModes, plk2pm_PulseThru, AValue); }
    bool pm_AST() const { return FPulsingModes.Contains(plk2pm_ASTPulse); }
    void SetPm_AST(bool AValue) { SetMember(FPulsingModes, plk2pm_ASTPulse, AValue); }
    bool vf_PelkP() const { return FValidFor.Contains(hwccPelkP); }
    void SetVf_PelkP(bool AValue) { SetMember(FValidFor, hwccPelkP, AValue); }
    bool vf_Pelk2() const { return FValidFor.Contains(hwccPelk2); }
    void SetVf_Pelk2(bool AValue) { SetMember(FValidFor, hwccPelk2, AValue); }

    const TXMLTypeInfo& XMLType() const override { return StaticXMLType(); }
    static const TXMLTypeInfo& StaticXMLType();

private:
    template <typename S, typename E>
    static void SetMember(S& ASet, E AValue, bool AIn) {
        if (AIn)
            ASet.Include(AValue);
        else
            ASet.Exclude(AValue);
    }

    uint8_t FDevID = 0;
    QString FName = QStringLiteral("<undefined>");
    QString FGrpName;
    float FPreampGaindB = 34.0f;
    bool FProgGain = false;
    float FDC = 0;
    TPLK2_InputMode FInpMode = plk2im_Mode2_AC0V100kOhm;
    TPLK2_PulsingMode FPulsingMode = plk2pm_None;
    TPLK2_PulsingModes FPulsingModes{plk2pm_None};
    THWChannelCodes FValidFor;
};

} // namespace korvex
