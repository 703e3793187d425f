// tradump FILE [--sets a-b]: the header fields of a TRA file of either
// generation and one line per set, read through tra/files (tab-separated):
//
//   format<TAB>Krym4/Krym5   sets<TAB>N   maxsets ...   (one field a line)
//   N<TAB>CHANNEL<TAB>TRINDEX<TAB>TIME<TAB>SAMPLES
//
// --sets a-b limits the set lines to sets a to b. A file that does not open,
// a wrong range or a set that cannot be read gives exit status 1 and a
// one-line message on stderr.

#include "tests/support/tra/tra_dump.h"
#include "tra/files/open_transient_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

using namespace korvex;

namespace {

void Put(const QString& Line) {
    const QByteArray bytes = Line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int Fail(const QString& Message) {
    std::fflush(stdout);
    const QByteArray bytes = "tradump: " + Message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return 1;
}

bool ParseRange(const QString& Text, int32_t& First, int32_t& Last) {
    const QStringList parts = Text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    bool okFirst = false, okLast = false;
    First = parts[0].toInt(&okFirst);
    Last = parts[1].toInt(&okLast);
    return okFirst && okLast && First >= 1 && Last >= First;
}

} // namespace

int main(int argc, char** argv) {
    QString path;
    bool ranged = false;
    int32_t first = 1, last = 0;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--sets") && i + 1 < argc) {
            if (!ParseRange(QString::fromLocal8Bit(argv[++i]), first, last))
                return Fail(QStringLiteral("--sets takes a range a-b with 1 <= a <= b"));
            ranged = true;
        } else if (path.isEmpty() && !argument.startsWith(QStringLiteral("--"))) {
            path = argument;
        } else {
            return Fail(QStringLiteral("usage: tradump FILE [--sets a-b]"));
        }
    }
    if (path.isEmpty())
        return Fail(QStringLiteral("usage: tradump FILE [--sets a-b]"));
    bool exists = false;
    const auto file = OpenTransientFile(path, exists);
    if (!file) {
        // A file that cannot be opened says why (in use, or the system's reason).
        const QString refusal = exists ? TransientFileOpenRefusal(path) : QString();
        if (!refusal.isEmpty())
            return Fail(refusal);
        return Fail(path + (exists ? QStringLiteral(": not a TRA file of either generation")
                                   : QStringLiteral(": no such file")));
    }
    for (const QString& line : test::TraHeaderLines(*file))
        Put(line);
    if (!ranged)
        last = file->SetsOnFile();
    else if (last > file->SetsOnFile())
        return Fail(QStringLiteral("the file has %1 sets").arg(file->SetsOnFile()));
    for (int32_t n = first; n <= last; ++n) {
        const QString line = test::TraSetLine(*file, n);
        if (line.isEmpty())
            return Fail(path + QStringLiteral(": set %1: ").arg(n) + file->ErrorText());
        Put(line);
    }
    std::fflush(stdout);
    return 0;
}
