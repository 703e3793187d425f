#include "platform/ini/ini_file.h"

#include "platform/rtl/format.h"

#include <QFile>
#include <QSaveFile>

namespace korvex {

namespace {

enum class TLineKind { Other, Section, Key };

struct TLineInfo {
    TLineKind Kind = TLineKind::Other;
    QString Name;
    QString Value;
};

// The file as lines with what each line is; written back line by line, so
// untouched lines stay exactly as they were.
struct TIniText {
    QStringList Lines;
    QList<TLineInfo> Info;
    QString Eol = QStringLiteral("\n");
    bool Bom = false;

    // Index of the first header of Section, or -1.
    qsizetype FindSection(const QString& section) const {
        const QString name = section.trimmed();
        for (qsizetype i = 0; i < Info.size(); ++i)
            if (Info[i].Kind == TLineKind::Section &&
                Info[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // One past the last line of the section whose header is at Header.
    qsizetype SectionEnd(qsizetype header) const {
        qsizetype i = header + 1;
        while (i < Info.size() && Info[i].Kind != TLineKind::Section)
            ++i;
        return i;
    }
    qsizetype FindKey(const QString& section, const QString& ident) const {
        const qsizetype header = FindSection(section);
        if (header < 0)
            return -1;
        const QString name = ident.trimmed();
        const qsizetype end = SectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (Info[i].Kind == TLineKind::Key &&
                Info[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

TLineInfo ParseLine(const QString& line) {
    TLineInfo info;
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        info.Kind = TLineKind::Section;
        info.Name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return info;
    }
    if (t.startsWith(QLatin1Char(';')))
        return info;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return info;
    info.Kind = TLineKind::Key;
    info.Name = t.left(eq).trimmed();
    QString value = t.mid(eq + 1).trimmed();
    // One pair of enclosing quotes is not part of the value.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    info.Value = value;
    return info;
}

TIniText Load(const QString& fileName) {
    TIniText text;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return text;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.Bom = true;
        bytes.remove(0, 3);
    }
    QString content = QString::fromUtf8(bytes);
    if (content.contains(QLatin1String("\r\n")))
        text.Eol = QStringLiteral("\r\n");
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.Lines = content.split(QLatin1Char('\n'));
    if (!text.Lines.isEmpty() && text.Lines.back().isEmpty())
        text.Lines.removeLast();
    for (const QString& line : text.Lines)
        text.Info.append(ParseLine(line));
    return text;
}

void Save(const QString& fileName, const TIniText& text) {
    QByteArray bytes;
    if (text.Bom)
        bytes.append("\xEF\xBB\xBF");
    for (const QString& line : text.Lines) {
        bytes.append(line.toUtf8());
        bytes.append(text.Eol.toUtf8());
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
}

bool HasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void CheckNames(const QString& fileName, const QString& section, const QString& ident) {
    const QString id = ident.trimmed();
    if (section.trimmed().isEmpty() || HasLineBreak(section) ||
        section.contains(QLatin1Char(']')) || id.isEmpty() || HasLineBreak(ident) ||
        id.contains(QLatin1Char('=')) || id.startsWith(QLatin1Char('[')) ||
        id.startsWith(QLatin1Char(';')))
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: invalid section or key name").arg(fileName));
}

} // namespace

EIniFileException::EIniFileException(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& def) const {
    const TIniText text = Load(FFileName);
    const qsizetype i = text.FindKey(section, ident);
    return i < 0 ? def : text.Info[i].Value;
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& ident, int32_t def) const {
    const QString s = ReadString(section, ident, QString());
    return s.isEmpty() ? def : rtl::StrToIntDef(s, def);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const {
    const QString s = ReadString(section, ident, QString());
    double value = 0;
    if (s.isEmpty() || !rtl::TryStrToFloat(s, value, rtl::InvariantFormatSettings()))
        return def;
    return value;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    CheckNames(FFileName, section, ident);
    if (HasLineBreak(value))
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: line break in value").arg(FFileName));
    TIniText text = Load(FFileName);
    const qsizetype key = text.FindKey(section, ident);
    if (key >= 0) {
        // The key keeps its stored spelling.
        const QString line = text.Info[key].Name + QLatin1Char('=') + value;
        text.Lines[key] = line;
        text.Info[key] = ParseLine(line);
    } else {
        const QString line = ident.trimmed() + QLatin1Char('=') + value;
        const qsizetype header = text.FindSection(section);
        if (header < 0) {
            text.Lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        } else {
            // After the last non-blank line of the section.
            qsizetype at = text.SectionEnd(header);
            while (at > header + 1 && text.Lines[at - 1].trimmed().isEmpty())
                --at;
            text.Lines.insert(at, line);
        }
    }
    Save(FFileName, text);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value) {
    WriteString(section, ident, rtl::IntToStr(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
    WriteString(section, ident, rtl::FloatToStr(value, rtl::InvariantFormatSettings()));
}

bool TIniFile::SectionExists(const QString& section) const {
    return Load(FFileName).FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
    return Load(FFileName).FindKey(section, ident) >= 0;
}

namespace {

// The key lines of the first section of that name, in file order.
QList<TLineInfo> SectionKeys(const QString& fileName, const QString& section) {
    QList<TLineInfo> keys;
    const TIniText text = Load(fileName);
    const qsizetype header = text.FindSection(section);
    if (header < 0)
        return keys;
    for (qsizetype i = header + 1; i < text.SectionEnd(header); ++i)
        if (text.Info[i].Kind == TLineKind::Key)
            keys << text.Info[i];
    return keys;
}

} // namespace

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList names;
    for (const TLineInfo& key : SectionKeys(FFileName, section))
        names << key.Name;
    return names;
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const TLineInfo& info : Load(FFileName).Info)
        if (info.Kind == TLineKind::Section)
            names << info.Name;
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList lines;
    for (const TLineInfo& key : SectionKeys(FFileName, section))
        lines << key.Name + QLatin1Char('=') + key.Value;
    return lines;
}

void TIniFile::EraseSection(const QString& section) {
    TIniText text = Load(FFileName);
    const qsizetype header = text.FindSection(section);
    if (header < 0)
        return;
    const qsizetype end = text.SectionEnd(header);
    text.Lines.remove(header, end - header);
    Save(FFileName, text);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    TIniText text = Load(FFileName);
    const qsizetype key = text.FindKey(section, ident);
    if (key < 0)
        return;
    text.Lines.removeAt(key);
    Save(FFileName, text);
}

} // namespace korvex
