// The ".pridta" companion of a PRI file: the settings read by themselves and
// the question whether the XdB rise-time field carries the frequency.

#include "fuzz/fuzz_support.h"
#include "lib/sources/companion_files.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".pridta"));
    TPriDtaSettings settings;
    if (ReadPriDta(path, settings))
        (void)PriDtaIFreqAgainstRiseXdB(fuzz::WorkDir() + QStringLiteral("/input.pri"),
                                        uint32_t(settings.FileTag));
    return 0;
}
