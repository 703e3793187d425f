// A PRI file read through TPrimaryFileSet: the header, every set in order (the
// time, the dump line and the walk back to the previous label of the first sets
// and of every 64th one), a walk back (with the times of its first steps and of
// every 8th), the kind searches and the label list.

#include "fuzz/fuzz_support.h"
#include "lib/pri/file/primary_file_set.h"
#include "tests/support/pri/pri_dump.h"

using namespace korvex;

namespace {

// The texts of a set do not depend on where it stands, and each walk back to a
// label may cross the whole file: done for every set, they made one input of a
// few thousand sets take a second under the sanitizers.
bool ExaminedClosely(int32_t ASetNo) {
    return ASetNo <= 64 || ASetNo % 64 == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    TPrimaryFileSet file(fuzz::WriteInput(Data, Size, QStringLiteral(".pri")));
    if (!file.OpenFileRead())
        return 0;
    file.CreateLabelList();
    (void)test::PriDumpHeaderLine(file);
    TAnySet set;
    const int32_t sets = file.SetsOnFile();
    for (int32_t n = 1; n <= sets; ++n) {
        if (!(n == 1 ? file.GetSet(1, set) : file.GetNextSet(set)))
            break;
        if (!ExaminedClosely(n))
            continue;
        (void)test::PriDumpSetLine(file, set, n);
        (void)file.GetTimeStringFromSet(set);
        (void)file.FindPreviousLabel();
    }
    // Each step back works the time out again from the start of the page.
    for (int step = 0; step < 40 && file.GetPrevSet(set); ++step)
        if (step < 4 || step % 8 == 0)
            (void)file.GetTimeFromSet(set);
    for (TPrimarySets kind : {dsHit, dsStatus, dsParametric, dsLabel})
        if (file.FindSpecialSet(kind, 1, set))
            (void)file.FindPrevSpecialSet(kind, sets, set, false);
    if (file.GetSet(sets, set))
        (void)file.NextSetOfKind(4, set);
    for (int i = 1; i <= file.LabelCount(); ++i) {
        (void)test::PriDumpLabelLine(*file.Labels(i));
        (void)file.FindLabelForDataSet(file.Labels(i)->DataSetNo());
    }
    return 0;
}
