// A filter entry (.kfl) of the settings library: the entry's header and the
// "TDtFilter" block with its passes and conditions, loaded into a filter
// processor whose filter text is then made.

#include "fuzz/fuzz_support.h"
#include "processing/core/filter_processor.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".kfl"));
    TFilterProcessor* processor = TDataControl::New<TFilterProcessor>();
    if (LoadFilterLibraryEntry(path, *processor).isEmpty()) {
        QString text;
        processor->Filter().FilterText(text);
        (void)processor->Caption();
    }
    TDataControl::Free(processor);
    return 0;
}
