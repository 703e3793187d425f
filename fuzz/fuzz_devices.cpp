#include "fuzz/fuzz_devices.h"

#include "lib/model/inputdevices/plk_input_devices_list.h"

#include <memory>

namespace korvex::fuzz {

void UseOneInputDeviceList() {
    static const bool done = [] {
        auto list = std::make_shared<TPlkInputDevicesList>();
        auto device = std::make_unique<TPLK2_InputDeviceRec>();
        device->Setup(1, QStringLiteral("Fuzz preamp"), QStringLiteral("Preamps"), 40.0f, true,
                      28.0f, plk2im_Mode1_DC28V50Ohm, plk2pm_PulseThru,
                      {plk2pm_None, plk2pm_PulseThru}, {hwccPelk2});
        list->Add(std::move(device));
        list->BuildIndexList();
        TPlkInputDevicesList::SetInstance(std::move(list));
        return true;
    }();
    (void)done;
}

} // namespace korvex::fuzz
