#include "lib/dataflow/sets/processing_texts.h"

#include <array>

namespace korvex {

QString ProcessingText(int AIndex) {
    static const std::array<const char*, ProcessingTextCount> texts{
        "<no comment>", "<no planes>", "!! Missing Option !!", "!! Processor deactivated !!", "AND", "OR",
        "No filter", "Listing", "&Go to...", "Label to go to:", "Data set number to go to:",
        "Valid range from %0.0n .. %0.0n", "Data Processing Structure...", "Cluster:", "Properties of %s ...",
        "Cluster List...", "Filter Processor", "&Rotate...", "&Video...", "Marker", "Data set", "Label",
        "<Start of File>", "<End of File>"};
    return AIndex >= 0 && AIndex < ProcessingTextCount ? QString::fromLatin1(texts[size_t(AIndex)]) : QString();
}

} // namespace korvex
