// The gain, timing and conversion records of a PRI file's parameter area: the
// decoders of the three records on the input's bytes, then the records of both
// hardware generations loaded from the input as a file and turned into a
// parameter set, and the decoding of a few raw values with them.

#include "fuzz/fuzz_devices.h"
#include "fuzz/fuzz_support.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/pri/gain/gain_par.h"
#include "lib/pri/gain/gain_records.h"
#include "lib/pri/gain/krym4_gain_par.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace korvex;

namespace {

// The record of Size bytes at Position of the input, zeros behind its end.
std::vector<uint8_t> Record(const uint8_t* Data, size_t Size, size_t Position, size_t RecordSize) {
    std::vector<uint8_t> bytes(RecordSize, 0);
    if (Position < Size)
        std::memcpy(bytes.data(), Data + Position, std::min(RecordSize, Size - Position));
    return bytes;
}

void Decode(TGainPar& Gain, const QString& Path) {
    TParAdmin admin;
    if (!Gain.GainToAdmin(Path, admin))
        return;
    for (int channel : {0, 1, 17, 32, 33})
        for (uint16_t value : {uint16_t(0), uint16_t(1), uint16_t(0x7FFF), uint16_t(0xFFFF)}) {
            (void)Gain.GetAmp_dB(value, channel);
            (void)Gain.GetEnergy(value, channel);
            (void)Gain.GetRMS_uV(value, channel);
            (void)Gain.Convert12Exp4ToTime_uS(value);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::UseOneInputDeviceList();
    TGainRec gain;
    DecodeGainRec(Record(Data, Size, GainRecPosition, GainRecSize).data(), gain);
    TTimeParRec timing;
    DecodeTimeParRec(Record(Data, Size, TimeParRecPosition, TimeParRecSize).data(), timing);
    TTov3ParCvu conversion;
    DecodeParCvu(Record(Data, Size, ParCvuPosition, ParCvuSize).data(), conversion);

    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".pri"));
    TGainPar older;
    Decode(older, path);
    TKrym4GainPar newer;
    Decode(newer, path);
    return 0;
}
