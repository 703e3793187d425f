// A TRA file of either generation: recognised by OpenTransientFile, its header
// and set lines as tradump prints them, the samples of the first sets, the text
// forms and the search by TR index.

#include "fuzz/fuzz_support.h"
#include "tests/support/tra/tra_dump.h"
#include "tra/files/open_transient_file.h"
#include "tra/files/tr_basic_file.h"

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    bool exists = false;
    const auto file =
        OpenTransientFile(fuzz::WriteInput(Data, Size, QStringLiteral(".tra")), exists);
    if (!file)
        return 0;
    (void)test::TraHeaderLines(*file);
    const int32_t sets = std::min<int32_t>(file->SetsOnFile(), 4096);
    // Set 0 and the set behind the last are refused; the walk ends at the first
    // set whose header cannot be read (a header may count sets the file lacks).
    (void)test::TraSetLine(*file, 0);
    for (int32_t n = 1; n <= sets; ++n)
        if (test::TraSetLine(*file, n).isEmpty())
            break;
    (void)test::TraSetLine(*file, sets + 1);
    QStringList lines;
    (void)file->GetASCIIFileInfo(lines);
    if (sets >= 1 && file->FullSetSize() > 0 && file->FullSetSize() <= (1 << 20)) {
        std::vector<uint8_t> full(size_t(file->FullSetSize()));
        (void)file->ReadFullSet(1, full.data());
        (void)file->GetASCIISetInfo(1, lines);
        (void)file->GetASCIISetData(1, lines);
        std::vector<int16_t> samples(64);
        (void)file->SeekAndRead(sets, 0, 64, samples.data());
    }
    int32_t found = 1;
    for (int32_t index : {0, 1, 1000, 0x7FFFFFFF})
        (void)file->FindTRIndexSet(index, found);
    return 0;
}
