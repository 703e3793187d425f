#include "tra/files/open_transient_file.h"

#include "lib/files/open_refusal.h"
#include "tra/files/tr_file_krym4.h"
#include "tra/files/tr_file_tov3.h"

#include <QFileInfo>

namespace korvex {

namespace {

template <typename TGeneration>
std::unique_ptr<TTRBasicFile> TryOpen(const QString& AFileName, bool& Exists) {
    auto file = std::make_unique<TGeneration>(AFileName);
    Exists = file->OpenFileRead();
    if (Exists && file->CheckFormat())
        return file;
    return nullptr;
}

} // namespace

std::unique_ptr<TTRBasicFile> OpenTransientFile(const QString& AFileName, bool& Exists) {
    if (auto file = TryOpen<TTRFileTov3>(AFileName, Exists))
        return file;
    if (auto file = TryOpen<TTRFileKrym4>(AFileName, Exists))
        return file;
    Exists = QFileInfo(AFileName).isFile();
    return nullptr;
}

QString TransientFileOpenRefusal(const QString& AFileName) {
    return ProbeOpenRefusal(AFileName, false, TTRBasicFile::ReadShare);
}

} // namespace korvex
