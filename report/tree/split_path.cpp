#include "report/tree/split_path.h"

namespace korvex {

namespace {

QString TrimBlanks(const QString& Text) {
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text[first] <= u' ')
        ++first;
    while (last > first && Text[last - 1] <= u' ')
        --last;
    return Text.mid(first, last - first);
}

QChar UpperAscii(QChar C) {
    return (C >= u'a' && C <= u'z') ? QChar(C.unicode() - 32) : C;
}

} // namespace

void SplitPathToList(QChar Delimiter, const QString& Path, QStringList& List) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < Path.size(); ++i) {
        if (Path[i] != Delimiter)
            continue;
        const QString piece = TrimBlanks(Path.mid(start, i - start));
        if (!piece.isEmpty())
            List.append(piece);
        start = i + 1;
    }
    const QString rest = Path.mid(start);
    if (!rest.isEmpty())
        List.append(rest);
}

bool SameTextAscii(const QString& A, const QString& B) {
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        if (UpperAscii(A[i]) != UpperAscii(B[i]))
            return false;
    }
    return true;
}

} // namespace korvex
