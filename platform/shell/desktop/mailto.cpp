#include "platform/shell/desktop/mailto.h"

#include <QUrl>

namespace korvex {

namespace {

QString Encode(QString text, const QByteArray& keep = {}) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

QString MailtoLink(const QString& Address, const QString& Subject, const QString& Body) {
    return QStringLiteral("mailto:") + Encode(Address, QByteArrayLiteral("@")) +
           QStringLiteral("?subject=") + Encode(Subject) + QStringLiteral("&body=") + Encode(Body);
}

} // namespace korvex
