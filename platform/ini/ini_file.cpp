#include "platform/ini/ini_file.h"

#include "platform/registry/lockedfile/locked_file.h"
#include "platform/rtl/ansi.h"
#include "platform/rtl/format.h"

#include <QStringDecoder>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace korvex {

namespace {

enum class TLineKind { Other, Section, Key };

struct TLineInfo {
    TLineKind Kind = TLineKind::Other;
    QString Name;
    QString Value;
};

// The file as lines with what each line is. Every line keeps the bytes it was
// read from and is written back from them while it is not changed, so lines in
// another encoding (a file from the Windows version, or edited in a Latin-1
// editor) and line ends stay byte for byte; changed and new lines are UTF-8.
struct TIniText {
    QStringList Lines;
    QList<TLineInfo> Info;
    // The stored bytes of each line without its "\n" (a "\r" before it kept);
    // no value for a line that was changed or added.
    QList<std::optional<QByteArray>> Raw;
    QByteArray Eol = "\n";
    QByteArray Bom;
    bool FinalEol = true;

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

    void SetLine(qsizetype i, const QString& line);
    void InsertLine(qsizetype i, const QString& line);
    void RemoveLines(qsizetype i, qsizetype n) {
        Lines.remove(i, n);
        Info.remove(i, n);
        Raw.remove(i, n);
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

void TIniText::SetLine(qsizetype i, const QString& line) {
    Lines[i] = line;
    Info[i] = ParseLine(line);
    Raw[i].reset();
}

void TIniText::InsertLine(qsizetype i, const QString& line) {
    Lines.insert(i, line);
    Info.insert(i, ParseLine(line));
    Raw.insert(i, std::nullopt);
}

// A line is UTF-8 where it is valid UTF-8, else Windows-1252 (the files of the
// Windows version and of Latin-1 editors).
QString DecodeLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? rtl::AnsiToString(bytes) : text;
}

TIniText Parse(const TLockedFileContent& content) {
    TIniText text;
    QByteArray bytes = content.Bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.Bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    if (bytes.isEmpty())
        return text;
    text.FinalEol = bytes.endsWith('\n');
    if (text.FinalEol)
        bytes.chop(1);
    const QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.front().endsWith('\r'))
        text.Eol = "\r\n";
    for (const QByteArray& raw : lines) {
        const QString line = DecodeLine(raw.endsWith('\r') ? raw.chopped(1) : raw);
        text.Lines.append(line);
        text.Info.append(ParseLine(line));
        text.Raw.append(raw);
    }
    return text;
}

QByteArray Serialize(const TIniText& text) {
    QByteArray bytes = text.Bom;
    // The last stored line may have had no line end: it gets one only when
    // lines follow it now.
    qsizetype lastRaw = text.Lines.size() - 1;
    while (lastRaw >= 0 && !text.Raw[lastRaw])
        --lastRaw;
    for (qsizetype i = 0; i < text.Lines.size(); ++i) {
        if (text.Raw[i]) {
            bytes.append(*text.Raw[i]);
            if (i != lastRaw || text.FinalEol)
                bytes.append('\n');
            else if (i + 1 < text.Lines.size())
                bytes.append(text.Eol);
        } else {
            bytes.append(text.Lines[i].toUtf8());
            bytes.append(text.Eol);
        }
    }
    return bytes;
}

// The files read once per run, as they were read: by file name. Qt's
// containers share their data, so a copy handed out costs no more than a
// pointer, also across threads.
struct TReadOnce {
    std::mutex Lock; // protects Files
    std::map<QString, TIniText> Files;
};

TReadOnce& ReadOnce() {
    static TReadOnce readOnce;
    return readOnce;
}

void Forget(const QString& fileName) {
    TReadOnce& once = ReadOnce();
    std::scoped_lock lock(once.Lock);
    once.Files.erase(fileName);
}

// The file as read now, or as first read in this run (OncePerRun); a missing
// or unreadable file reads as empty, so that every value has its default.
// A file that cannot be read is tried again at the next read.
TIniText Load(const QString& fileName, TSettingsLinks links, TIniReads reads) {
    std::unique_lock<std::mutex> lock;
    if (reads == TIniReads::OncePerRun) {
        TReadOnce& once = ReadOnce();
        lock = std::unique_lock(once.Lock);
        const auto found = once.Files.find(fileName);
        if (found != once.Files.end())
            return found->second;
    }
    TLockedFileContent content;
    if (!ReadSettingsFile(fileName, content, links))
        return {};
    TIniText text = Parse(content);
    if (reads == TIniReads::OncePerRun)
        ReadOnce().Files.insert_or_assign(fileName, text);
    return text;
}

// One change of the file: read, Edit, write back atomically, under the file's
// lock, so that programs writing the file at once keep each other's keys. A
// file that exists but cannot be read is never written over, nor is another
// user's. The file as it was read before is read again at the next read.
void Modify(const QString& fileName, TSettingsLinks links,
            const std::function<bool(TIniText&)>& edit) {
    const auto apply = [&](const TLockedFileContent& content, QByteArray& bytes) {
        TIniText text = Parse(content);
        if (!edit(text))
            return false;
        bytes = Serialize(text);
        return true;
    };
    const TLockedUpdateResult result =
        UpdateLockedFile(fileName, fileName + QStringLiteral(".lock"), apply, links);
    Forget(fileName);
    switch (result) {
    case TLockedUpdateResult::Written:
    case TLockedUpdateResult::Unchanged:
        return;
    case TLockedUpdateResult::Foreign:
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: the file belongs to another user").arg(fileName),
            true);
    case TLockedUpdateResult::ReadFailed:
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: the file cannot be read").arg(fileName));
    case TLockedUpdateResult::NoLock:
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: the file is in use").arg(fileName));
    case TLockedUpdateResult::WriteFailed:
        break;
    }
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

EIniFileException::EIniFileException(const QString& message, bool foreign)
    : std::runtime_error(message.toStdString()), FMessage(message), FForeign(foreign) {}

TIniFile::TIniFile(const QString& fileName, bool usersOwnOnly, TIniReads reads)
    : FFileName(fileName), FLinks(usersOwnOnly ? TSettingsLinks::OwnFileOnly : TSettingsLinks::Any),
      FReads(reads) {}

void TIniFile::ReadAllAgain() {
    TReadOnce& once = ReadOnce();
    std::scoped_lock lock(once.Lock);
    once.Files.clear();
}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& def) const {
    const TIniText text = Load(FFileName, FLinks, FReads);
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
    Modify(FFileName, FLinks, [&](TIniText& text) {
        const qsizetype key = text.FindKey(section, ident);
        if (key >= 0) {
            // The key keeps its stored spelling.
            text.SetLine(key, text.Info[key].Name + QLatin1Char('=') + value);
            return true;
        }
        const QString line = ident.trimmed() + QLatin1Char('=') + value;
        const qsizetype header = text.FindSection(section);
        if (header < 0) {
            text.InsertLine(text.Lines.size(),
                            QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
            text.InsertLine(text.Lines.size(), line);
        } else {
            // After the last non-blank line of the section.
            qsizetype at = text.SectionEnd(header);
            while (at > header + 1 && text.Lines[at - 1].trimmed().isEmpty())
                --at;
            text.InsertLine(at, line);
        }
        return true;
    });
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
    return Load(FFileName, FLinks, FReads).FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
    return Load(FFileName, FLinks, FReads).FindKey(section, ident) >= 0;
}

namespace {

// The key lines of the first section of that name, in file order.
QList<TLineInfo> SectionKeys(const QString& fileName, TSettingsLinks links, TIniReads reads,
                             const QString& section) {
    QList<TLineInfo> keys;
    const TIniText text = Load(fileName, links, reads);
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
    for (const TLineInfo& key : SectionKeys(FFileName, FLinks, FReads, section))
        names << key.Name;
    return names;
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const TLineInfo& info : Load(FFileName, FLinks, FReads).Info)
        if (info.Kind == TLineKind::Section)
            names << info.Name;
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList lines;
    for (const TLineInfo& key : SectionKeys(FFileName, FLinks, FReads, section))
        lines << key.Name + QLatin1Char('=') + key.Value;
    return lines;
}

void TIniFile::EraseSection(const QString& section) {
    Modify(FFileName, FLinks, [&](TIniText& text) {
        const qsizetype header = text.FindSection(section);
        if (header < 0)
            return false;
        text.RemoveLines(header, text.SectionEnd(header) - header);
        return true;
    });
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    Modify(FFileName, FLinks, [&](TIniText& text) {
        const qsizetype key = text.FindKey(section, ident);
        if (key < 0)
            return false;
        text.RemoveLines(key, 1);
        return true;
    });
}

} // namespace korvex
