// A .docx package read from memory, opened as a document, with its form
// fields, tables and inline pictures read.

#include "fuzz/fuzz_support.h"
#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/word_table.h"

#include <algorithm>

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    try {
        TDocxPackage package =
            TDocxPackage::FromBytes(fuzz::Bytes(Data, Size), QStringLiteral("input.docx"));
        for (const QString& name : package.PartNames())
            (void)package.Part(name);
        TWordDocument document(std::move(package));
        for (int i = 0; i < document.FormFieldCount(); ++i) {
            (void)document.FormFieldName(i);
            (void)document.FormFieldResult(i);
        }
        for (int t = 0; t < std::min(document.TableCount(), 16); ++t) {
            const TWordTable table = document.Table(t);
            const int rows = std::min(table.RowCount(), 64);
            const int columns = std::min(table.ColumnCount(), 64);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    try {
                        (void)table.CellText(r, c);
                    } catch (const EWordError&) {
                        // No cell starts there (a merged cell).
                    }
                }
        }
        for (int n = 1; n <= std::min(document.InlinePictureCount(), 16); ++n)
            (void)document.InlinePicture(n);
    } catch (const EWordError&) {
        // The reader's refusal of a package it does not take.
    }
    return 0;
}
