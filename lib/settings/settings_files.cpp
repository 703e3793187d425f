#include "lib/settings/settings_files.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "platform/registry/lockedfile/locked_file.h"

#include <mutex>

namespace korvex {

void UseFileLayerForSettings() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetSettingsFileWriter({[](const QString& FileName, const QByteArray& Bytes) {
                                   int error = 0;
                                   return WriteWholeFile(FileName, Bytes, &error) ? 0 : error;
                               },
                               [](const QString& Folder) { return MakeFolders(Folder); }});
    });
}

} // namespace korvex
