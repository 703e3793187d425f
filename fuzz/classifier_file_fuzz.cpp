// A classifier file (.scf) loaded, and a loaded one shown as text.

#include "fuzz/fuzz_support.h"
#include "platform/rtl/string_list.h"
#include "tra/classify/tr_classifier.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    TTRClassifier classifier;
    if (classifier.LoadFromFile(fuzz::WriteInput(Data, Size, QStringLiteral(".scf")))) {
        rtl::TStringList lines;
        classifier.ShowData(lines);
        (void)classifier.TransformationSize();
    }
    return 0;
}
