// An XML document with document properties, quick-loaded from memory as a plain
// document and through the persistence of a settings object read from it.

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_xml.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    fuzz::QuickLoad(Data, Size, false);
    return 0;
}
