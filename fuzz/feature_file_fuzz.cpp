// A transient feature file (.trf): the header, every set it counts (never
// waiting for more), and the searches by TR index.

#include "fuzz/fuzz_support.h"
#include "lib/pri/feature/feature_file.h"

#include <algorithm>

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    TFeatureFile file(fuzz::WriteInput(Data, Size, QStringLiteral(".trf")));
    file.SetWaitPause([](const std::atomic<bool>&) {});
    if (!file.OpenRead())
        return 0;
    (void)file.GetAttrsAvailable();
    // Set 0 and the set behind the last are refused; the walk ends at the first
    // set that cannot be read.
    (void)file.ReadSet(0, -1);
    const int sets = std::min<int>(file.SetsOnFile(), 20000);
    for (int n = 1; n <= sets + 1; ++n)
        if (!file.ReadSet(n, -1))
            break;
    bool more = false;
    for (int32_t index : {-1, 0, 1, 5000, 0x7FFFFFFF}) {
        if (file.FindFirstFeatureSet(index, -1, more))
            (void)file.FindNextFeatureSet(0, index, 1, -1, more);
    }
    return 0;
}
