// A settings-library entry: its header read as an entry of every kind, and the
// payload of a matching one read to its end.

#include "fuzz/fuzz_support.h"
#include "report/library/files/library_file.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".klc"));
    for (int kind = 0; kind < LibraryTypeCount; ++kind) {
        TLibraryFile entry(TLibraryType(kind), path);
        if (!entry.ReadHeader(true))
            continue;
        (void)entry.Name();
        (void)entry.Author();
        TLibraryFile again(TLibraryType(kind), path);
        (void)again.Load([](TFile& File) {
            char buffer[4096];
            while (File.Read(buffer, sizeof buffer)) {
            }
            return true;
        });
    }
    return 0;
}
