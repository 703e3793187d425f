#include "tests/support/drive/drive_settings.h"

#include <QDir>

#include <cstdio>

namespace korvex::test {

TDriveSettings::TDriveSettings() {
    if (!FFolder.isValid())
        return;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = FFolder.path() + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
}

bool TDriveSettings::Valid(const char* Tool) const {
    if (FFolder.isValid())
        return true;
    std::fprintf(stderr, "%s: no temporary folder for the settings\n", Tool);
    return false;
}

} // namespace korvex::test
