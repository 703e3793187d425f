#pragma once

// Enumerations of the AE and parametric channels (one byte each in the records)
// and the texts of hardware channel numbers.

#include "lib/model/channeltypes/small_set.h"

#include <QString>

#include <array>
#include <cstdint>

namespace korvex {

enum TAEChanError : uint8_t {
    ce_NoError,
    ce_InvalidData,
    ce_NoSquarer,
    ce_InvalidOffset,
    ce_PowerFail
};

// What changed between the recorded and the detected hardware.
enum TChanChange : uint8_t {
    cc_NoChange,
    cc_ChannelIn,
    cc_ChannelOut,
    cc_TRIn,
    cc_TROut,
    cc_SquarerIn,
    cc_SquarerOut
};

enum TPreampType : uint8_t { pt_UserDefined, pt_Ombix3, pt_Ombix4, pt_Ombix4IS };

// Generation of the channel board: hwccPelk2 is the newer board.
enum THWChannelCode : uint8_t { hwccUnknown, hwccPelkP, hwccPelk2 };
using THWChannelCodes = TSmallSet<THWChannelCode>;
constexpr int HWChannelCodeCount = 3;

enum TPLK2_DataSelect : uint8_t { fs_IIR5, fs_IIR4, fs_FIR, fs_ADC };
enum TPLK2_FBGain : uint8_t { fgX1, fgX2, fgX4 };
enum TPLK2_AudioStatus : uint8_t { asNA, asOFF, asON };

enum TPLK2_InputMode : uint8_t {
    plk2im_NA,
    plk2im_Mode1_DC28V50Ohm,
    plk2im_Mode2_AC0V100kOhm,
    plk2im_Mode3_DCxV200Ohm,
    plk2im_Mode4_DCxV50Ohm
};

enum TPLK2_PulsingMode : uint8_t { plk2pm_None, plk2pm_PulseThru, plk2pm_ASTPulse };
using TPLK2_PulsingModes = TSmallSet<TPLK2_PulsingMode>;

using TPLK2_NotchFrequencies = std::array<float, 4>;

// Display texts; a value outside the enumeration gives an empty text (the change
// texts give "Unknown change.").
QString AEChanErrorText(TAEChanError AValue);      // "OK!", "Inv. data!", ...
QString AEChanChangeText(TChanChange AValue);      // texts of an AE channel's change
QString PaxChanChangeText(TChanChange AValue);     // texts of a parametric channel's change
QString DataSelectText(TPLK2_DataSelect AValue);   // "IIR5 (Normal)", "IIR4", "FIR", "ADC"
QString FBGainText(TPLK2_FBGain AValue);           // "10 Vpp", "5 Vpp", "2.5 Vpp"
QString InputModeText(TPLK2_InputMode AValue);     // "0: Unknown" .. "4: 8-28V DC @ 50 Ohm"
QString PulsingModeText(TPLK2_PulsingMode AValue); // "None", "Pulse-through", "AST"

// A hardware channel number as text: below 256 the decimal number; else board
// address and channel on the board in two-digit upper-case hexadecimal ("03.05"),
// followed by "." and the sub-channel letter "a" to "d" (bits 6-7) when ASuffix is
// set or the sub-channel is not 0.
QString FormatHWChannelText(uint16_t AHWChannel, bool ASuffix);
// A board revision: high byte "." low byte as two decimal digits ("1.05").
QString FormatBoardRevision(uint16_t ARevision);

} // namespace korvex
