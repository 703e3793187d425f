// An acquisition-setup file (.kac) loaded for each system type, with the
// parameter set of a few set numbers looked up afterwards.

#include "fuzz/fuzz_devices.h"
#include "fuzz/fuzz_support.h"
#include "lib/pri/setup/par_master.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::UseOneInputDeviceList();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".kac"));
    for (TAESystemType type : {stTov3, stKrym4}) {
        TParMaster master(type);
        if (!master.LoadFromFile(path))
            continue;
        (void)master.TotalSize();
        for (int32_t setNo : {0, 1, 1000, 0x7FFFFFFF})
            for (bool online : {false, true})
                (void)master.FindAdminForDataSet(setNo, online);
    }
    return 0;
}
