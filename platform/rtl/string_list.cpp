#include "platform/rtl/string_list.h"

#include <algorithm>
#include <stdexcept>

namespace korvex::rtl {

void TStringList::CheckIndex(int Index, int Count) const {
    if (Index < 0 || Index >= Count)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

Qt::CaseSensitivity TStringList::Sensitivity() const {
    return FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

const QString& TStringList::Strings(int Index) const {
    CheckIndex(Index, Count());
    return FLines[Index];
}

void TStringList::SetStrings(int Index, const QString& Line) {
    CheckIndex(Index, Count());
    FLines[Index] = Line;
}

int TStringList::Add(const QString& Line) {
    FLines.append(Line);
    return Count() - 1;
}

int TStringList::AddPair(const QString& Name, const QString& Value) {
    return Add(Name + FNameValueSeparator + Value);
}

void TStringList::AddStrings(const TStringList& Other) {
    FLines.append(Other.FLines);
}

void TStringList::Insert(int Index, const QString& Line) {
    CheckIndex(Index, Count() + 1);
    FLines.insert(Index, Line);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    FLines.removeAt(Index);
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    FLines.swapItemsAt(Index1, Index2);
}

void TStringList::Sort() {
    const Qt::CaseSensitivity cs = Sensitivity();
    std::stable_sort(FLines.begin(), FLines.end(), [cs](const QString& a, const QString& b) {
        return QString::compare(a, b, cs) < 0;
    });
}

int TStringList::IndexOf(const QString& Line) const {
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(FLines[i], Line, Sensitivity()) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const qsizetype p = FLines[i].indexOf(FNameValueSeparator);
        if (p >= 0 && QString::compare(QStringView(FLines[i]).left(p), Name, Sensitivity()) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int Index) const {
    const QString& line = Strings(Index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.left(p) : QString();
}

QString TStringList::ValueFromIndex(int Index) const {
    const QString& line = Strings(Index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.mid(p + 1) : QString();
}

void TStringList::SetValueFromIndex(int Index, const QString& Value) {
    if (Value.isEmpty()) {
        Delete(Index);
        return;
    }
    SetStrings(Index, Names(Index) + FNameValueSeparator + Value);
}

QString TStringList::Values(const QString& Name) const {
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValue(const QString& Name, const QString& Value) {
    const int i = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Delete(i);
    } else if (i >= 0) {
        FLines[i] = Name + FNameValueSeparator + Value;
    } else {
        AddPair(Name, Value);
    }
}

QString TStringList::Text() const {
    QString out;
    for (const QString& line : FLines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStringList::SetText(const QString& Text) {
    FLines.clear();
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        FLines.append(Text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        FLines.append(Text.mid(start));
}

QString TStringList::Joined(QChar Delimiter, QChar Quote) const {
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& line = FLines[i];
        bool quote = false;
        for (QChar c : line)
            if (c.unicode() <= u' ' || c == Delimiter || c == Quote)
                quote = true;
        if (i > 0)
            out += Delimiter;
        if (quote) {
            QString doubled = line;
            doubled.replace(Quote, QString(2, Quote));
            out += Quote + doubled + Quote;
        } else {
            out += line;
        }
    }
    return out;
}

QString TStringList::DelimitedText() const {
    // A single empty line must still be visible: Delphi writes it as "".
    if (Count() == 1 && FLines[0].isEmpty())
        return QString(2, FQuoteChar);
    return Joined(FDelimiter, FQuoteChar);
}

void TStringList::Split(const QString& Text, QChar Delimiter, QChar Quote, bool Strict) {
    FLines.clear();
    const qsizetype n = Text.size();
    auto isBlank = [Strict](QChar c) { return !Strict && c.unicode() <= u' '; };
    qsizetype i = 0;
    while (i < n && isBlank(Text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (Text[i] == Quote) {
            ++i;
            while (i < n) {
                if (Text[i] == Quote) {
                    if (i + 1 < n && Text[i + 1] == Quote) {
                        item += Quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            while (i < n && Text[i] != Delimiter && !isBlank(Text[i]))
                item += Text[i++];
        }
        FLines.append(item);
        while (i < n && isBlank(Text[i]))
            ++i;
        if (i < n && Text[i] == Delimiter) {
            ++i;
            // A delimiter at the very end stands for one more, empty item.
            if (i == n)
                FLines.append(QString());
            while (i < n && isBlank(Text[i]))
                ++i;
        }
    }
}

void TStringList::SetDelimitedText(const QString& Text) {
    Split(Text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStringList::CommaText() const {
    if (Count() == 1 && FLines[0].isEmpty())
        return QStringLiteral("\"\"");
    return Joined(u',', u'"');
}

void TStringList::SetCommaText(const QString& Text) {
    Split(Text, u',', u'"', false);
}

} // namespace korvex::rtl
