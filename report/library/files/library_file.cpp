#include "report/library/files/library_file.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "lib/text/unicodes/unicodes.h"
#include "report/shellops/scan/scan_folder_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace korvex {

namespace {

constexpr char kIdentification[] = "Korvex Repository Entry\r\n\x1A";
constexpr int kIdentSize = 32;
constexpr int kVersionAt = 32;
constexpr int kHeaderSizeAt = 34;
constexpr int kTotalSizeAt = 36;
constexpr int kPayloadSizeAt = 40;
constexpr int kKindAt = 44;
constexpr int kNameAt = 256;
constexpr int kAuthorAt = 512;
constexpr int kTextField = 256;

using THeader = std::array<uint8_t, LibraryHeaderSize>;

std::mutex RootLock; // guards Root
QString Root;
bool RootSet = false;

bool HeaderValid(const THeader& H, TLibraryType Kind) {
    // The identification is compared as a zero-terminated text.
    const int n = UTF8FieldLength(H.data(), kIdentSize);
    if (n != int(sizeof(kIdentification)) - 1 || std::memcmp(H.data(), kIdentification, n) != 0)
        return false;
    const uint16_t version = qFromLittleEndian<uint16_t>(H.data() + kVersionAt);
    const uint16_t headerSize = qFromLittleEndian<uint16_t>(H.data() + kHeaderSizeAt);
    return version <= LibraryVersion && headerSize == LibraryHeaderSize && H[kKindAt] == Kind;
}

void PutTexts(THeader& H, const QString& Name, const QString& Author) {
    StringToUTF8Buf(H.data() + kNameAt, kTextField - 1, Name);
    StringToUTF8Buf(H.data() + kAuthorAt, kTextField - 1, Author);
}

} // namespace

QString DefaultLibraryRoot() {
    return QDir::homePath() + QStringLiteral("/korvex/Glimmon/Library");
}

QString LibraryRoot() {
    std::scoped_lock lock(RootLock);
    return RootSet ? Root : DefaultLibraryRoot();
}

void SetLibraryRoot(const QString& ARoot) {
    std::scoped_lock lock(RootLock);
    Root = ARoot;
    RootSet = true;
}

bool CreateLibraryRoot() {
    return MakeFolders(LibraryRoot()) == 0;
}

TLibraryRecord LibraryKinds(TLibraryType Kind) {
    struct TRow {
        const char* Caption;
        const char* Folder;
        const char* Sub;
    };
    static constexpr TRow Rows[LibraryTypeCount] = {
        {"Locations", "Location Folders", "klc"},     {"2D-Diagrams", "2D-Diagram Folders", "k2d"},
        {"3D-Diagrams", "3D-Diagram Folders", "k3d"}, {"Listings", "Listing Folders", "kls"},
        {"Filters", "Filter Folders", "kfl"},         {"Clusters", "Cluster Folders", "kcl"},
    };
    const TRow& r = Rows[int(Kind) < LibraryTypeCount ? int(Kind) : 0];
    const QString sub = QString::fromLatin1(r.Sub);
    return {QString::fromLatin1(r.Caption), QString::fromLatin1(r.Folder),
            LibraryRoot() + u'/' + sub, u'.' + sub};
}

std::vector<uint8_t> MakeLibraryHeader(TLibraryType Kind, const QString& Name,
                                       const QString& Author, int32_t PayloadSize) {
    THeader h{};
    std::memcpy(h.data(), kIdentification, sizeof(kIdentification) - 1);
    qToLittleEndian<uint16_t>(LibraryVersion, h.data() + kVersionAt);
    qToLittleEndian<uint16_t>(LibraryHeaderSize, h.data() + kHeaderSizeAt);
    qToLittleEndian<int32_t>(LibraryHeaderSize + PayloadSize, h.data() + kTotalSizeAt);
    qToLittleEndian<int32_t>(PayloadSize, h.data() + kPayloadSizeAt);
    h[kKindAt] = Kind;
    PutTexts(h, Name, Author);
    return {h.begin(), h.end()};
}

TLibraryFile::TLibraryFile(TLibraryType ALibType, const QString& AFileName)
    : TFile(AFileName), FLibType(ALibType) {}

bool TLibraryFile::ReadHeader(bool CloseFile) {
    FName.clear();
    FAuthor.clear();
    THeader h{};
    if (!OpenRead(fsRead))
        return false;
    const bool valid = Read(h.data(), LibraryHeaderSize) && HeaderValid(h, FLibType);
    if (valid) {
        FName = UTF8FieldToString(h.data() + kNameAt, kTextField - 1);
        FAuthor = UTF8FieldToString(h.data() + kAuthorAt, kTextField - 1);
    }
    if (CloseFile || !valid)
        Close();
    return valid;
}

bool TLibraryFile::RewriteHeader() {
    THeader h{};
    const bool valid =
        OpenRead(fsRead) && Read(h.data(), LibraryHeaderSize) && HeaderValid(h, FLibType);
    bool written = false;
    if (valid) {
        // Only the two text fields change; unknown bytes of the header stay.
        std::memset(h.data() + kNameAt, 0, kTextField);
        std::memset(h.data() + kAuthorAt, 0, kTextField);
        PutTexts(h, FName, FAuthor);
        const int64_t size = Size();
        written = ReplaceWith([this, &h, size](TFile& Out) {
            return Out.StreamToFile(*Stream(), 0) == size && Out.Seek(0, soBeginning) &&
                   Out.Write(h.data(), LibraryHeaderSize);
        });
    }
    Close();
    return written;
}

bool TLibraryFile::Load(const TLoadSaveProc& LoadProc) {
    if (!ReadHeader(false))
        return false;
    const bool result = LoadProc && LoadProc(*this);
    Close();
    return result;
}

bool TLibraryFile::Save(const QString& AName, const QString& AAuthor, const TLoadSaveProc& SaveProc,
                        int32_t PayloadSize) {
    Close();
    if (FFileName.isEmpty() || MakeFolders(QFileInfo(FFileName).absolutePath()) != 0)
        return false;
    const std::vector<uint8_t> header = MakeLibraryHeader(FLibType, AName, AAuthor, PayloadSize);
    return ReplaceWith(
        [&](TFile& Out) { return Out.WriteBytes(header) && SaveProc && SaveProc(Out); });
}

bool TLibraryFile::ReplaceWith(const TLoadSaveProc& Writer) {
    // The new contents are written beside the entry and renamed over it, so a
    // writer that fails (or a full disk) leaves the old entry whole.
    int error = 0;
    const bool ok = ReplaceFileWith(FFileName, Writer, &error);
    if (!ok)
        FError = error;
    return ok;
}

TLibraryFile* TLibraryFileList::GetLibraryFile(int Index) const {
    if (Index < 1 || Index > Count())
        return nullptr;
    return FItems[size_t(Index - 1)].get();
}

QString NewLibraryFileName(TLibraryType Kind, const QString& Folder) {
    QStringList files;
    ScanFolderFiles(LibraryRoot() + QStringLiteral("/*.*"), files);
    QSet<QString> taken;
    for (const QString& f : files)
        taken.insert(QFileInfo(f).completeBaseName().toLower());
    const TLibraryRecord kind = LibraryKinds(Kind);
    const QString folder = Folder.isEmpty() ? kind.Path : Folder;
    for (int n = 0; n <= 9999; ++n) {
        const QString base = QStringLiteral("klib%1").arg(n, 4, 10, QLatin1Char('0'));
        if (taken.contains(base))
            continue;
        const QString name = folder + u'/' + base + kind.Ext;
        // The scan does not enter hidden folders, so a chosen folder among
        // them is checked here as well.
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

} // namespace korvex
