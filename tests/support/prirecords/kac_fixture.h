#pragma once

// Acquisition-setup files (.kac) for tests, written through TParMaster::SaveToFile
// (their fixed blocks are pinned by the byte checks of the setup tests).

#include "lib/pri/setup/par_master.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korvex::test {

struct TKacFixture {
    TAESystemType SystemType = stKrym4;
    TWrittenBy WrittenBy = wbAcq;
    int32_t FileTag = 0x5EED;
    QString Caption = QStringLiteral("Recording");
    // One parameter set per entry, with that first AE set (0: not started yet) and
    // AE channels on the hardware channels 1..AEChannels.
    std::vector<int32_t> FirstAESets = {1};
    int AEChannels = 2;
    int32_t StartSet = 0;
    int32_t TermSet = 0;
};

// Fills the setup as the fixture describes.
void BuildKacSetup(const TKacFixture& fixture, TParMaster& master);
bool WriteKacFixture(const QString& path, const TKacFixture& fixture);

} // namespace korvex::test
