#pragma once

// The input-device list of the harnesses that set up parameter sets.

namespace korvex::fuzz {

// Every channel of a parameter set looks up its input device. Without a device
// file the program-wide list is read again at each look-up, which made that
// search most of a harness's time: one list with one device, made at the first
// call, stands for the file for the rest of the run.
void UseOneInputDeviceList();

} // namespace korvex::fuzz
