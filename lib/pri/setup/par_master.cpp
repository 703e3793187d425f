#include "lib/pri/setup/par_master.h"

#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "lib/model/acquisition/par_admin.h"
#include "lib/model/acquisition/par_admin_list.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/ui/core/main_thread.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/binary.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>

namespace korvex {

namespace {

constexpr char FileText[] = "Korvex Acquisition Setup\r\n\x1a";
constexpr int FileTextField = 32;
constexpr uint16_t FileWord = 256;
constexpr char SetupText[] = "IDParMaster";
constexpr uint16_t SetupVersion = 256;
constexpr char ParBaseText[] = "TParBase";
constexpr uint16_t ParBaseVersion = 256;

// Identifiers are compared as zero-terminated texts inside their fields: the
// text and its terminating zero, never a byte beyond the field.
bool FieldHolds(const uint8_t* Field, const char* Text, size_t TextSizeWithZero) {
    return std::memcmp(Field, Text, TextSizeWithZero) == 0;
}

std::unique_ptr<TParAdmin> CopyOf(const TParAdmin& Source) {
    auto copy = std::make_unique<TParAdmin>();
    copy->Assign(&Source);
    return copy;
}

void PutParBase(uint8_t* b) {
    std::memcpy(b, ParBaseText, sizeof(ParBaseText) - 1);
    rtl::PutU16(b + 16, ParBaseVersion);
    rtl::PutU16(b + 18, TParMaster::ParBaseSize);
    rtl::PutI32(b + 20, TParMaster::ParBaseSize);
    rtl::PutU16(b + 26, 256);
    rtl::PutU16(b + 28, 64);
    rtl::PutU16(b + 30, 128);
}

bool ParBaseValid(const uint8_t* b) {
    return FieldHolds(b, ParBaseText, sizeof(ParBaseText)) && rtl::GetU16(b + 16) == 256 &&
           rtl::GetU16(b + 18) == TParMaster::ParBaseSize && rtl::GetU16(b + 26) == 256;
}

} // namespace

QString WrittenByName(int AWrittenBy) {
    static const char* const Names[] = {"Lumar32", "KAC-Editor", "Olvane Converter",
                                        "Glm-PRI Export", "Pastra"};
    if (AWrittenBy < 0 || AWrittenBy >= int(std::size(Names)))
        return QString();
    return QString::fromLatin1(Names[AWrittenBy]);
}

TParMaster::TParMaster(TAESystemType ASystemType)
    : FComment(std::make_unique<THugeComment>()), FMarkerList(std::make_unique<TMarkerList>()),
      FParAdminList(std::make_unique<TParAdminList>()), FAcqAdmin(std::make_unique<TParAdmin>()) {
    SetSystemType(ASystemType);
}

TParMaster::~TParMaster() = default;

void TParMaster::Clear() {
    FComment->Clear();
    FMarkerList->Clear();
    FParAdminList->Clear();
    FHandedOut.clear();
    FAcqAdmin->Clear();
    FWrittenBy = wbAcq;
}

void TParMaster::Assign(const TParMaster& Source) {
    if (&Source == this)
        return;
    Clear();
    FComment->Assign(*Source.FComment);
    FParAdminList->Assign(*Source.FParAdminList);
    FAcqAdmin->Assign(Source.FAcqAdmin.get());
    FWrittenBy = wbAcq;
    FFileFormat = Source.FFileFormat;
    FSystemType = Source.FSystemType;
}

void TParMaster::SetSystemType(TAESystemType ASystemType) {
    FSystemType = ASystemType;
    FUnknownSystemType = 0;
    switch (ASystemType) {
    case stTov3:
        FFileFormat = ffkacTov3;
        break;
    case stKrym4:
        FFileFormat = ffkacKrym4;
        break;
    case stKrym5:
    case stKrym6:
        FFileFormat = ffkacKrym5;
        break;
    default:
        FFileFormat = ffkacDefault;
        break;
    }
    for (int i = 1; i <= FParAdminList->Count(); ++i)
        FParAdminList->GetParAdmin(i)->SetSystemType(ASystemType);
    FAcqAdmin->SetSystemType(ASystemType);
}

int TParMaster::TotalSize() const {
    return FComment->TotalSize() + ParBaseSize + TMarkerList::BlockSize +
           FParAdminList->TotalSize() + SetupHeaderSize;
}

bool TParMaster::Load(TFile& AFile) {
    FFileName = AFile.FileName();
    uint8_t h[SetupHeaderSize] = {};
    if (!AFile.Read(h, SetupHeaderSize) || !FieldHolds(h, SetupText, sizeof(SetupText)) ||
        rtl::GetU16(h + 16) != SetupVersion || rtl::GetU16(h + 18) != SetupHeaderSize)
        return false;
    // The writer, the file format and the system type index no table: the bytes
    // of a later writer are kept as stored and saved again. A system type that
    // this program does not know leaves the one in force, as 0 does.
    FWrittenBy = TWrittenBy(rtl::GetU8(h + 24));
    FFileFormat = TKACFileFormat(rtl::GetU8(h + 25));
    const uint8_t systemType = rtl::GetU8(h + 26);
    FUnknownSystemType = systemType > stKrym6 ? systemType : 0;
    if (systemType != stUnknown && systemType <= stKrym6)
        FSystemType = TAESystemType(systemType);

    uint8_t parBase[ParBaseSize] = {};
    return FComment->Load(AFile) && AFile.Read(parBase, ParBaseSize) && ParBaseValid(parBase) &&
           FMarkerList->Load(AFile) && FParAdminList->Load(AFile, FSystemType);
}

bool TParMaster::Save(TFile& AFile, TWrittenBy AWrittenBy) {
    FFileName = AFile.FileName();
    FWrittenBy = AWrittenBy;
    const int64_t start = AFile.FilePos();
    uint8_t h[SetupHeaderSize] = {};
    std::memcpy(h, SetupText, sizeof(SetupText) - 1);
    rtl::PutU16(h + 16, SetupVersion);
    rtl::PutU16(h + 18, SetupHeaderSize);
    rtl::PutI32(h + 20, TotalSize());
    rtl::PutU8(h + 24, FWrittenBy);
    rtl::PutU8(h + 25, FFileFormat);
    rtl::PutU8(h + 26, StoredSystemType());
    uint8_t parBase[ParBaseSize] = {};
    PutParBase(parBase);
    const bool written = AFile.Write(h, SetupHeaderSize) && FComment->Save(AFile) &&
                         AFile.Write(parBase, ParBaseSize) && FMarkerList->Save(AFile) &&
                         FParAdminList->Save(AFile);
    return SavedSizeMatches(AFile, start, TotalSize(), written);
}

bool TParMaster::LoadFromFile(const QString& AFileName) {
    Clear();
    FFileName = AFileName;
    TFile file(AFileName);
    uint8_t h[FileHeaderSize] = {};
    const bool valid = file.OpenReadShareDenyNone() && file.Read(h, FileHeaderSize) &&
                       FieldHolds(h, FileText, sizeof(FileText)) &&
                       rtl::GetU16(h + 32) == FileWord && rtl::GetU16(h + 34) == FileWord;
    FParAdminList->SetFileTag(valid ? rtl::GetI32(h + 40) : 0);
    return valid && Load(file);
}

bool TParMaster::SaveToFile(const QString& AFileName, TWrittenBy AWrittenBy) {
    const int64_t expected = int64_t(TotalSize()) + FileHeaderSize;
    uint8_t h[FileHeaderSize] = {};
    static_assert(sizeof(FileText) <= FileTextField);
    std::memcpy(h, FileText, sizeof(FileText) - 1);
    rtl::PutU16(h + 32, FileWord);
    rtl::PutU16(h + 34, FileWord);
    rtl::PutI32(h + 36, int32_t(expected));
    rtl::PutI32(h + 40, FParAdminList->FileTag());
    TFile file(AFileName);
    const bool written =
        file.OpenCreate() && file.Write(h, FileHeaderSize) && Save(file, AWrittenBy);
    FFileName = AFileName;
    // A file of another size than announced is no success. When every write went
    // through (no system error) and the save runs on the window thread, the user
    // is told; anywhere else the result alone reports it.
    const bool sizeMatches = file.IsOpen() && file.Size() == expected;
    if (file.IsOpen() && !sizeMatches && file.Error() == 0 && IsMainThread())
        dialogs::MessageDlg(QStringLiteral("TParMaster.SaveToFile: FileSizeMismatch, File: ") +
                                QString::number(file.Size()) + QStringLiteral("  TSize: ") +
                                QString::number(expected),
                            dialogs::TMsgDlgType::mtError, {dialogs::TMsgDlgBtn::mbOK});
    return written && sizeMatches;
}

bool TParMaster::LoadHardwareDetectResults(const QString& AFileName) {
    return FAcqAdmin->LoadFromFile(AFileName, false);
}

bool TParMaster::SaveHardwareDetectResults(const QString& AFileName) const {
    return FAcqAdmin->SaveToFile(AFileName);
}

TParAdmin* TParMaster::AddParAdmin() {
    std::unique_ptr<TParAdmin> admin =
        GetCount() > 0 ? CopyOf(*GetLastAdmin()) : std::make_unique<TParAdmin>();
    admin->SetSystemType(FSystemType);
    admin->SetFirstSet(0, 0);
    return FParAdminList->Add(std::move(admin));
}

bool TParMaster::AssignAcqAdmin() {
    if (GetCount() == 0)
        return false;
    FAcqAdmin->Assign(GetLastAdmin());
    FAcqAdmin->SetFirstSet(0, 0);
    return true;
}

void TParMaster::CreateFirstAdmin() {
    FParAdminList->Clear();
    FHandedOut.clear();
    FMarkerList->Clear();
    TParAdmin* admin = FParAdminList->Add(CopyOf(*FAcqAdmin));
    FParAdminList->CreateFileTag();
    admin->SetFirstSet(0, 0);
}

bool TParMaster::DeleteAdmin(int AIndex) {
    const TParAdmin* admin = Items(AIndex);
    if (!admin || HandedOut(admin))
        return false;
    FParAdminList->Delete(AIndex);
    return true;
}

TParAdmin* TParMaster::Items(int AIndex) const {
    return FParAdminList->GetParAdmin(AIndex);
}

TParAdmin* TParMaster::GetFirstAdmin() const {
    return Items(1);
}

TParAdmin* TParMaster::GetLastAdmin() const {
    return Items(GetCount());
}

int TParMaster::GetCount() const {
    return FParAdminList->Count();
}

int32_t TParMaster::FileTag() const {
    return FParAdminList->FileTag();
}

bool TParMaster::TRUsed() const {
    for (int i = 1; i <= GetCount(); ++i)
        if (Items(i)->TRAcqMode() == traAETR && Items(i)->FirstTRSet() > 0)
            return true;
    return false;
}

void TParMaster::MergeOnlineUpdates(const TParMaster& AFile) {
    // The sets behind the last one that has started may have changed since this
    // setup was read; the file's later sets are the acquisition program's updates.
    int started = GetCount();
    while (started > 0 && Items(started)->FirstAESet() == 0)
        --started;
    for (int i = started + 1; i <= std::min(GetCount(), AFile.GetCount()); ++i) {
        TParAdmin* own = Items(i);
        const TParAdmin* update = AFile.Items(i);
        if (i == 1)
            // The first set is in force until another one starts, and its channels
            // are in use: it only learns where it starts.
            own->SetFirstSet(update->FirstAESet(), update->FirstTRSet());
        else
            // No other set is handed out before it has started: it is updated in place.
            own->Assign(update);
    }
    // Sets the file no longer has go, but never the first one.
    for (int i = GetCount(); i > std::max({started, AFile.GetCount(), 1}); --i)
        FParAdminList->Delete(i);
    for (int i = GetCount() + 1; i <= AFile.GetCount(); ++i)
        FParAdminList->Add(CopyOf(*AFile.Items(i)));
}

TParAdmin* TParMaster::FindAdminForDataSet(int32_t ADataSetNo, bool IsOnline) {
    if (IsOnline && QFileInfo(FFileName).isFile()) {
        TParMaster current(FSystemType);
        if (current.LoadFromFile(FFileName))
            MergeOnlineUpdates(current);
    }
    for (int i = GetCount(); i >= 2; --i) {
        TParAdmin* admin = Items(i);
        if (admin->FirstAESet() > 0 && admin->FirstAESet() <= ADataSetNo)
            return HandOut(admin);
    }
    return HandOut(GetFirstAdmin());
}

bool TParMaster::HandedOut(const TParAdmin* AAdmin) const {
    return std::find(FHandedOut.begin(), FHandedOut.end(), AAdmin) != FHandedOut.end();
}

TParAdmin* TParMaster::HandOut(TParAdmin* AAdmin) {
    if (AAdmin && !HandedOut(AAdmin))
        FHandedOut.push_back(AAdmin);
    return AAdmin;
}

} // namespace korvex
