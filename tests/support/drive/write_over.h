#pragma once

// What the drivers and the headless converter do to show a change under a
// program: another recording copied over the file that it reads.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvex::test {

// Writes the bytes of the file AFrom over the file APath from its start, in
// place and without cutting it, as a copy with dd's conv=notrunc does. False
// when either cannot be read or written.
inline bool WriteOverInPlace(const QString& APath, const QString& AFrom) {
    // A fixture of the tests: far below this.
    constexpr qint64 kMaxBytes = qint64(1) << 30;
    QFile from(AFrom);
    if (!from.open(QIODevice::ReadOnly) || from.size() > kMaxBytes)
        return false;
    const QByteArray bytes = from.read(kMaxBytes);
    QFile file(APath);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace korvex::test
