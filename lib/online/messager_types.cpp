#include "lib/online/messager_types.h"

#include <QCoreApplication>
#include <QMutex>

namespace korvex {

namespace {
QMutex gTitleMutex;
QString gTitle;
} // namespace

QString MessagerIDText(TMessagerID ID) {
    static const char* const texts[MessagerIDCount] = {"Undefined", "Scheduler", "S-PRI",
                                                       "S-TRA",     "S-TRF",     "R-PRI",
                                                       "R-TRA",     "R-TRF",     "AcqClient"};
    return int(ID) < MessagerIDCount ? QString::fromLatin1(texts[ID]) : QString();
}

QString SenderStatusText(TSenderStatus Status) {
    static const char* const texts[SenderStatusCount] = {
        "[checking]", "[creating file]", "[restarted]", "[resumed]", "[running]", "[suspended]"};
    return int(Status) < SenderStatusCount ? QString::fromLatin1(texts[Status]) : QString();
}

QString MessagingVersionText(int64_t Version) {
    return QStringLiteral("V") + QString::number((Version >> 8) & 255) + '.' +
           QString::number(Version & 255);
}

QString MessagerTitle() {
    QMutexLocker lock(&gTitleMutex);
    return gTitle;
}

void SetMessagerTitle(const QString& Title) {
    QMutexLocker lock(&gTitleMutex);
    gTitle = Title;
}

QString EffectiveMessagerTitle() {
    const QString title = MessagerTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace korvex
