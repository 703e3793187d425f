#pragma once

// Readable QString values in GoogleTest failure messages.

#include <QString>
#include <QStringList>
#include <QByteArray>

#include <ostream>

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    *Os << '{' << L.join(QStringLiteral("|")).toStdString() << '}';
}
inline void PrintTo(const QByteArray& B, std::ostream* Os) { *Os << '"' << B.toStdString() << '"'; }
