#include "lib/pri/gain/gain_par.h"

#include "lib/files/file.h"
#include "lib/model/acquisition/ae_channel.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/pax_channel.h"
#include "lib/model/hitdecoder/hit_decoder_t3.h"
#include "lib/model/inputdevices/plk_input_devices_list.h"
#include "platform/rtl/ansi.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

// Parametric levels and offsets are counted in steps of 0.3125 mV.
constexpr float PaxStep_mV = 0.3125f;
// Duration discrimination in steps of 0.2 µs.
constexpr float DurDiscrStep_uS = 0.2f;
// Rearm time steps in ms of the older and the newer system.
constexpr float OlderRearmStep_ms = 0.0512f;
constexpr float NewerRearmStep_ms = 0.0016f;
// Status interval steps in ms.
constexpr float StatusIvStep_ms = 1677.7216f;

// The older system counts set times in 200 ns.
constexpr TBaseClock OlderBaseClock{200, -9};

constexpr uint8_t DefaultPUnit[4] = {' ', ' ', 'm', 'V'};

// The unit text of a parametric input: its 4 ANSI characters, up to a zero byte.
QString PUnitText(const std::array<uint8_t, 4>& PUnit) {
    const auto end = std::find(PUnit.begin(), PUnit.end(), uint8_t(0));
    return rtl::AnsiToString(reinterpret_cast<const char*>(PUnit.data()),
                             size_t(end - PUnit.begin()));
}

} // namespace

TGainPar::TGainPar() : FDecoder(std::make_unique<THitDecoderT3>(this)) {
    for (int i = 0; i < THitDecoder::ADCTableSize; ++i)
        FADCTable[size_t(i)] = FDecoder->GetADCTableEntry(i);
    FGainRec.chgain.fill(34.0f);
    UpdateGainFactors();
    FParCVU.Factor.fill(1.0f);
    for (auto& unit : FParCVU.PUnit)
        std::copy(std::begin(DefaultPUnit), std::end(DefaultPUnit), unit.begin());
}

TGainPar::~TGainPar() = default;

void TGainPar::UseDecoder(std::unique_ptr<THitDecoderT3> ADecoder) {
    FDecoder = std::move(ADecoder);
    for (int i = 0; i < THitDecoder::ADCTableSize; ++i)
        FADCTable[size_t(i)] = FDecoder->GetADCTableEntry(i);
}

float TGainPar::ADCTableEntry(int Index) const {
    return FADCTable[size_t(std::clamp(Index, 0, THitDecoder::ADCTableSize - 1))];
}

bool TGainPar::UpdateGainFactors() {
    std::array<float, GainRecChannels> factors{};
    for (int c = 0; c < GainRecChannels; ++c) {
        const float gain = FGainRec.chgain[size_t(c)];
        factors[size_t(c)] = dBtoFactor(34.0f - gain);
        // A gain that is not a finite number, or so far off that its factor
        // overflows or vanishes, would make every threshold and decoded energy of
        // the channel meaningless (+inf turns every threshold into -inf).
        if (!std::isfinite(gain) || !std::isfinite(factors[size_t(c)]) || !(factors[size_t(c)] > 0))
            return false;
    }
    FGainFactor = factors;
    return true;
}

bool TGainPar::LoadHardwareParams(const QString& APrimaryFileName) {
    TFile file(APrimaryFileName);
    uint8_t gain[GainRecSize];
    uint8_t time[TimeParRecSize];
    uint8_t cvu[ParCvuSize];
    if (!file.OpenReadShareDenyNone() || !file.Seek(GainRecPosition, soBeginning) ||
        !file.Read(gain, GainRecSize) || !file.Read(time, TimeParRecSize) ||
        !file.Seek(ParCvuPosition, soBeginning) || !file.Read(cvu, ParCvuSize))
        return false;
    const TGainRec oldGain = FGainRec;
    DecodeGainRec(gain, FGainRec);
    if (!UpdateGainFactors()) {
        FGainRec = oldGain;
        return false;
    }
    DecodeTimeParRec(time, FTimeParRec);
    DecodeParCvu(cvu, FParCVU);
    return true;
}

bool TGainPar::SaveHardwareParams(const QString& APrimaryFileName) const {
    TFile file(APrimaryFileName);
    uint8_t gain[GainRecSize];
    uint8_t time[TimeParRecSize];
    uint8_t cvu[ParCvuSize];
    EncodeGainRec(FGainRec, gain);
    EncodeTimeParRec(FTimeParRec, time);
    EncodeParCvu(FParCVU, cvu);
    return file.OpenWrite(fsRead) && file.Seek(GainRecPosition, soBeginning) &&
           file.Write(gain, GainRecSize) && file.Write(time, TimeParRecSize) &&
           file.Seek(ParCvuPosition, soBeginning) && file.Write(cvu, ParCvuSize);
}

bool TGainPar::GainToAdmin(const QString& AFileName, TParAdmin& AParAdmin) {
    if (!LoadHardwareParams(AFileName))
        return false;
    const TGainRec& g = FGainRec;
    const TTimeParRec& t = FTimeParRec;

    AParAdmin.ClearChannelList();
    // Every channel takes its device from one list, read once.
    const TPlkInputDevicesList::THold devices;
    const bool older = AParAdmin.SystemType() == stTov3;
    if (older) {
        AParAdmin.SetTRBaseClock(OlderBaseClock);
        AParAdmin.SetTRClock(OlderBaseClock);
    }
    const float rearmStep = older ? OlderRearmStep_ms : NewerRearmStep_ms;
    for (int c = 1; c <= GainRecChannels; ++c) {
        const size_t i = size_t(c - 1);
        TAEChannel* ch = AParAdmin.NewAEChannel(uint16_t(c), false);
        ch->SetAEAvailable(g.chflg[i] != 0);
        ch->SetAEEnabled(g.chflg[i] == 2);
        // The input device sets a gain of its own: the recorded gain follows it.
        ch->SetInputDeviceID(uint8_t(g.chgcod[i] + 2));
        ch->SetCalcGaindB(g.chgain[i]);
        ch->SetThrToNoiseRatio(float(g.chcrst[i]) / 128.0f);
        ch->SetThreshold(GetThreshold_dB(g.chthr[i], c));
        ch->SetDurDisTime(float(t.DurDiscr) * DurDiscrStep_uS);
        ch->SetRearmTime(float(int(t.HWREARMTIME) + int(t.SWREARMTIME)) * rearmStep);
        ch->SetStatusInterval(float(t.StatusIv) * StatusIvStep_ms);
        TTrigger trigger = tmNormal;
        bool recording = true;
        switch (g.TrTrigSel[i]) {
        case 0:
            break;
        case 1:
            trigger = tmPool;
            break;
        case 2:
        case 3:
            trigger = tmExtRisingEdge;
            break;
        default:
            recording = false;
            break;
        }
        ch->SetTRAvailable(recording);
        ch->SetTREnabled(recording);
        ch->SetTRTrigger(trigger);
    }

    AParAdmin.SetPaxInterval(float(int(t.ParIv) + 1) * AParAdmin.PaxClock());
    AParAdmin.SetTriggerLevel(float(t.Triggerlev) * PaxStep_mV);
    AParAdmin.SetTriggerHysteresis(float(t.Hysteres) * PaxStep_mV);
    AParAdmin.SetRecordHighLevel(float(t.RecCtlHigh) * PaxStep_mV);
    AParAdmin.SetRecordLowLevel(float(t.RecCtlLow) * PaxStep_mV);
    AParAdmin.SetExtendedPCTA((t.AMC_ControlFlags & 1) != 0);
    AParAdmin.SetSquaredEnergy(SquaredEnergy());
    AParAdmin.SetTRAcqMode(traAEOnly);

    for (int p = 0; p < ParCvuInputs; ++p) {
        TPaxChannel* pax = AParAdmin.NewPaxChannel(uint16_t(p), false);
        pax->SetOffset(float(FParCVU.Offset[size_t(p)]) * PaxStep_mV);
        pax->SetFactor(FParCVU.Factor[size_t(p)]);
        pax->SetUnitText(PUnitText(FParCVU.PUnit[size_t(p)]));
    }
    // Indexed once, with every channel as set above.
    AParAdmin.BuildIndexList();
    // The channels' gain correction depends on the gains and the energy coding
    // set above.
    AParAdmin.UpdateCorrfactors();
    return true;
}

THitChannelGain TGainPar::ChannelGain(int Channel) const {
    if (Channel < 1 || Channel > GainRecChannels)
        return THitChannelGain{};
    const float f = FGainFactor[size_t(Channel - 1)];
    return THitChannelGain{FGainRec.chgain[size_t(Channel - 1)], SquaredEnergy() ? f * f : f};
}

float TGainPar::GetAmp_dB(uint16_t Value, int Channel) const {
    return ADCTableEntry(Value) + 34.0f - ChannelGain(Channel).CalcGaindB;
}

float TGainPar::GetEnergy(uint16_t Value, int Channel) const {
    return FDecoder->GetEnergy(Value, ChannelGain(Channel));
}

float TGainPar::GetRMS_uV(uint16_t Value, int Channel) const {
    return FDecoder->GetRMS_uV(Value, ChannelGain(Channel));
}

float TGainPar::Convert12Exp4ToTime_uS(uint16_t Value) const {
    return FDecoder->UnpackTime_uS(Value);
}

} // namespace korvex
