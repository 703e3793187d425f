#include "lib/dataflow/source/text_file_dialog.h"

#include <atomic>

namespace korvex {

namespace {
std::atomic<ITextFileDialog*> gDialog{nullptr};
} // namespace

ITextFileDialog* TextFileDialog() { return gDialog.load(); }
void SetTextFileDialog(ITextFileDialog* ADialog) { gDialog.store(ADialog); }

} // namespace korvex
