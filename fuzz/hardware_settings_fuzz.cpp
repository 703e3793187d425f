// A hardware-settings file, read as a parameter set of its own (with and
// without only the defaults) and as the detection set of a setup.

#include "fuzz/fuzz_devices.h"
#include "fuzz/fuzz_support.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/pri/setup/par_master.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::UseOneInputDeviceList();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".khw"));
    for (bool defaultsOnly : {false, true}) {
        TParAdmin admin;
        if (admin.LoadFromFile(path, defaultsOnly)) {
            (void)admin.TotalSize();
            (void)admin.CountAEAvailable();
            (void)admin.CountAEEnabled();
            (void)admin.CountTRAvailable();
            (void)admin.CountPaxMaster();
        }
    }
    TParMaster master(stKrym4);
    (void)master.LoadHardwareDetectResults(path);
    return 0;
}
