// An XML document wrapped as Base64 text in the "Content" of an outer document
// (compressed or not, scrambled or not), quick-loaded from memory.

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_xml.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::QuickLoad(Data, Size, true);
    return 0;
}
