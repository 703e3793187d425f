// Text blocks: a long string and a comment block loaded from the input as a
// file, and a comment block read from the input as an XML node.

#include "fuzz/fuzz_support.h"
#include "lib/files/file.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/text/blocks/huge_string.h"

#include <QDomDocument>

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    const QString path = fuzz::WriteInput(Data, Size, QStringLiteral(".txb"));
    {
        TFile file(path);
        THugeString text;
        if (file.OpenReadShareDenyNone())
            (void)text.Load(file);
    }
    {
        TFile file(path);
        THugeComment comment;
        if (file.OpenReadShareDenyNone() && comment.Load(file))
            (void)comment.Text();
    }
    QDomDocument document;
    if (document.setContent(fuzz::Bytes(Data, Size))) {
        THugeComment comment;
        (void)comment.XMLLoad(document.documentElement());
    }
    return 0;
}
