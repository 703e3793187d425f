#pragma once

// A list of text lines with the name=value access of the Delphi TStringList:
// names and lines are compared without regard to case (unless CaseSensitive),
// Values() of a missing name is empty, and setting a value to the empty text
// removes the name.

#include <QChar>
#include <QString>
#include <QStringList>

namespace korvex::rtl {

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& Lines) : FLines(Lines) {}

    int Count() const { return int(FLines.size()); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    // Index 0..Count-1; raise std::out_of_range otherwise ("List index out of bounds").
    const QString& Strings(int Index) const;
    void SetStrings(int Index, const QString& Line);
    const QString& operator[](int Index) const { return Strings(Index); }

    // Appends and returns the index of the new line.
    int Add(const QString& Line);
    // Appends Name=Value.
    int AddPair(const QString& Name, const QString& Value);
    void AddStrings(const TStringList& Other);
    // Index 0..Count (Count appends).
    void Insert(int Index, const QString& Line);
    void Delete(int Index);
    void Clear() { FLines.clear(); }
    void Exchange(int Index1, int Index2);
    // Sorts the lines (case-insensitively unless CaseSensitive).
    void Sort();

    // The first line equal to Line; -1 when none.
    int IndexOf(const QString& Line) const;
    // The first line whose name part equals Name; -1 when none.
    int IndexOfName(const QString& Name) const;

    // The part before the first separator; empty for a line without one.
    QString Names(int Index) const;
    // The part after the first separator; empty for a line without one.
    QString ValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const QString& Value);
    // The value of the first line named Name; empty when none.
    QString Values(const QString& Name) const;
    // Replaces the value of the first line named Name, appends Name=Value when
    // the name is missing, and deletes the line when Value is empty.
    void SetValue(const QString& Name, const QString& Value);

    // The lines, each followed by CR LF.
    QString Text() const;
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    void SetText(const QString& Text);

    // Lines joined by Delimiter; a line holding a blank, the delimiter, the
    // quote character or a control character is quoted (quotes doubled).
    QString DelimitedText() const;
    // Splits at Delimiter (and, unless StrictDelimiter, at blanks and control
    // characters too); quoted parts keep everything up to the closing quote.
    void SetDelimitedText(const QString& Text);
    // DelimitedText with ',' and '"', not strict (Delphi's CommaText).
    QString CommaText() const;
    void SetCommaText(const QString& Text);

    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar Separator) { FNameValueSeparator = Separator; }
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Delimiter) { FDelimiter = Delimiter; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar QuoteChar) { FQuoteChar = QuoteChar; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Strict) { FStrictDelimiter = Strict; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool CaseSensitive) { FCaseSensitive = CaseSensitive; }

    const QStringList& Lines() const { return FLines; }
    bool operator==(const TStringList& Other) const { return FLines == Other.FLines; }

private:
    void CheckIndex(int Index, int Count) const;
    Qt::CaseSensitivity Sensitivity() const;
    QString Joined(QChar Delimiter, QChar Quote) const;
    void Split(const QString& Text, QChar Delimiter, QChar Quote, bool Strict);

    QStringList FLines;
    QChar FNameValueSeparator = u'=';
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
    bool FCaseSensitive = false;
};

} // namespace korvex::rtl
