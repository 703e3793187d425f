#include "lib/settings/korvex_ini_file.h"

#include "lib/files/file_names.h"
#include "lib/settings/settings_files.h"
#include "platform/shell/folders/special_folders.h"

#include <QDir>

#include <mutex>

namespace korvex {

QString TKorvexIniFile::IniFilePath() {
    static std::once_flag once;
    static QString path;
    std::call_once(once, [] {
        const QString folder =
            GetSpecialFolderByCSIDL(CSIDL_APPDATA) + QStringLiteral("/Korvex Tamlin");
        if (!QDir(folder).exists())
            MakeFolders(folder);
        path = folder + QStringLiteral("/korvex.ini");
    });
    return path;
}

TKorvexIniFile::TKorvexIniFile(TIniReads AReads) : TIniFile(IniFilePath(), true, AReads) {
    UseFileLayerForSettings();
}

QString StoreIniStrings(const QString& ASection,
                        const std::vector<std::pair<QString, QString>>& AValues, bool* AForeign) {
    if (AForeign)
        *AForeign = false;
    try {
        TKorvexIniFile ini;
        for (const auto& [key, value] : AValues)
            ini.WriteString(ASection, key, value);
    } catch (const EIniFileException& E) {
        if (AForeign)
            *AForeign = E.Foreign();
        return QStringLiteral("The settings cannot be stored: ") + E.Message();
    }
    return QString();
}

} // namespace korvex
