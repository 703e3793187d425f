#pragma once

// The lines of a PRI file dump as the pridump tool prints them, read through
// TPrimaryFileSet (the reader under test; the fixture writer prints the same
// lines from what it wrote, see PriManifestSetLines).

#include "lib/pri/file/primary_file_set.h"

#include <QString>

#include <cstdint>

namespace korvex::test {

// "header format=F hardware=H lastpage=P datapages=D sets=S filetag=T labels=L"
QString PriDumpHeaderLine(const TPrimaryFileSet& file);
// "N<TAB>KIND<TAB>TIME", hits adding "<TAB>channel", labels "<TAB>number<TAB>text".
// The set must be the one at the file's current position.
QString PriDumpSetLine(TPrimaryFileSet& file, const TAnySet& set, int32_t setNo);
// "label<TAB>number<TAB>setno<TAB>timemarker<TAB>text"; texts as PriDumpText
// writes them.
QString PriDumpLabelLine(const TPRILabel& label);

} // namespace korvex::test
