#include "platform/shell/folders/special_folders.h"

#include <QStandardPaths>

#include <array>

namespace korvex {

namespace {

QString Location(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

} // namespace

QString GetSpecialFolderByCSIDL(int CSIDL) {
    switch (CSIDL) {
    case CSIDL_DESKTOP:
        return Location(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
        // Menu entries of the user are desktop files in $XDG_DATA_HOME/applications.
        return Location(QStandardPaths::ApplicationsLocation);
    case CSIDL_PERSONAL:
        return Location(QStandardPaths::DocumentsLocation);
    case CSIDL_STARTUP:
        return Location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case CSIDL_APPDATA:
        return Location(QStandardPaths::GenericConfigLocation);
    case CSIDL_COMMON_PROGRAMS:
        return QStringLiteral("/usr/share/applications");
    case CSIDL_COMMON_STARTUP:
        return QStringLiteral("/etc/xdg/autostart");
    case CSIDL_COMMON_APPDATA:
        return QStringLiteral("/etc/xdg");
    case CSIDL_PROGRAM_FILES:
        return QStringLiteral("/opt");
    default:
        // Favorites, send-to and the all-users desktop have no counterpart.
        return {};
    }
}

int SpecialFolderCSIDL(int Index) {
    static constexpr std::array<int, SpecialFolderCount> kTable = {
        CSIDL_PROGRAM_FILES,   CSIDL_PROGRAMS,
        CSIDL_APPDATA,         CSIDL_PERSONAL,
        CSIDL_FAVORITES,       CSIDL_STARTUP,
        CSIDL_SENDTO,          CSIDL_STARTMENU,
        CSIDL_DESKTOP,         CSIDL_STARTMENU,
        CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_APPDATA,
        CSIDL_COMMON_STARTUP,  CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_COMMON_FAVORITES};
    if (Index < 0 || Index >= SpecialFolderCount)
        return -1;
    return kTable[size_t(Index)];
}

QString GetSpecialFolder(int Index) {
    const int csidl = SpecialFolderCSIDL(Index);
    return csidl < 0 ? QString() : GetSpecialFolderByCSIDL(csidl);
}

} // namespace korvex
