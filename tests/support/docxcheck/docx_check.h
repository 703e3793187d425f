#pragma once

// Checks of a written document package: the container by unzip, the XML
// parts by a plain XML reader rather than the layer's own parser.

#include <QString>
#include <QStringList>

#include <optional>

namespace korvex::test {

// The verdict of "unzip -tq" on the file, or nullopt when unzip is not installed.
std::optional<bool> UnzipTest(const QString& FileName);

// Adds a test failure for every XML part (".xml", ".rels") of the package
// that a plain XML reader does not accept, naming the part and the error.
void ExpectWellFormedParts(const QString& FileName);

// Both checks; unzip's only when it is installed.
void ExpectSoundDocx(const QString& FileName);

// The text of every paragraph of the document's body (those in tables too),
// in document order, read from "word/document.xml" by a plain XML reader: the
// texts of its runs, a tab as a tab and a line break as a line feed. Empty
// with a test failure when the part cannot be read.
QStringList ParagraphTexts(const QString& FileName);

} // namespace korvex::test
