#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace korvex {

// Cuts Path at every Delimiter; each piece is trimmed of blanks and appended
// when not empty, except the piece after the last delimiter, which is
// appended untrimmed when not empty.
void SplitPathToList(QChar Delimiter, const QString& Path, QStringList& List);

// Equal texts when the letters A to Z are taken without regard to case
// (other letters must match exactly).
bool SameTextAscii(const QString& A, const QString& B);

} // namespace korvex
