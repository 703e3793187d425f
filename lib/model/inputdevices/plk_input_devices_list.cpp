#include "lib/model/inputdevices/plk_input_devices_list.h"

#include "lib/settings/korvex_ini_file.h"
#include "lib/xml/class_name_list.h"
#include "lib/xml/xml_file_doc_prop.h"

#include <QDir>

#include <mutex>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("Paths");
const QString kFolderKey = QStringLiteral("InputDevicesFolder");

QString DefaultFolder() {
    return QDir::homePath() + QStringLiteral("/korvex/bin");
}

// The program-wide list and the lock that guards the pointer to it; a list, once
// handed out, is never changed again.
struct TProgramList {
    std::mutex Lock;
    std::shared_ptr<const TPlkInputDevicesList> List;
};

TProgramList& ProgramList() {
    static TProgramList list;
    return list;
}

// The list of the innermost THold of this thread; nullptr while none lives.
thread_local const std::shared_ptr<const TPlkInputDevicesList>* tHeld = nullptr;

} // namespace

const QString& TPlkInputDevicesList::FileTitle() {
    static const QString title = QStringLiteral("Pelk-2 Input Devices");
    return title;
}

const QString& TPlkInputDevicesList::FileName() {
    static const QString name = QStringLiteral("Plk2InputDevices.xml");
    return name;
}

TPlkInputDevicesList::TPlkInputDevicesList() {
    // The record class is known under its element name to every list reader.
    static std::once_flag registered;
    std::call_once(registered, [] {
        TClassNameList::Instance().RegisterClass(TPLK2_InputDeviceRec::StaticXMLType(),
                                                 QStringLiteral("InputDevice"));
    });
    BuildIndexList();
}

const TXMLTypeInfo& TPlkInputDevicesList::StaticXMLType() {
    static const TXMLTypeInfo info =
        TXMLTypeBuilder<TPlkInputDevicesList>(QStringLiteral("TPlkInputDevicesList"))
            .Attribute(
                XMLListAttribute(QStringLiteral("InputDeviceList"), QStringLiteral("InputDevice")))
            .List()
            .Build();
    return info;
}

std::shared_ptr<const TPlkInputDevicesList> TPlkInputDevicesList::Instance() {
    // Channels may be set up from worker threads; the lock serialises the loading,
    // which fills a new list before it takes the place of the old one.
    TProgramList& program = ProgramList();
    std::scoped_lock guard(program.Lock);
    if (!program.List || program.List->FMaxDeviceID == 0) {
        auto loaded = std::make_shared<TPlkInputDevicesList>();
        loaded->LoadBinQ5();
        program.List = std::move(loaded);
    }
    return program.List;
}

std::shared_ptr<const TPLK2_InputDeviceRec> TPlkInputDevicesList::Device(uint8_t ADeviceID) {
    std::shared_ptr<const TPlkInputDevicesList> list = tHeld ? *tHeld : Instance();
    const TPLK2_InputDeviceRec* device = list->GetDevice(ADeviceID);
    return std::shared_ptr<const TPLK2_InputDeviceRec>(std::move(list), device);
}

TPlkInputDevicesList::THold::THold() : FOuter(tHeld) {
    FList = FOuter ? *FOuter : Instance();
    tHeld = &FList;
}

TPlkInputDevicesList::THold::~THold() {
    tHeld = FOuter;
}

void TPlkInputDevicesList::SetInstance(std::shared_ptr<const TPlkInputDevicesList> AList) {
    TProgramList& program = ProgramList();
    std::scoped_lock guard(program.Lock);
    program.List = std::move(AList);
}

QString TPlkInputDevicesList::DevicesFolder() {
    const TKorvexIniFile ini;
    return ini.ReadString(kSection, kFolderKey, DefaultFolder());
}

bool TPlkInputDevicesList::SetDevicesFolder(const QString& AFolder) {
    return StoreIniStrings(kSection, {{kFolderKey, AFolder}}).isEmpty();
}

QString TPlkInputDevicesList::DefaultFileName() {
    return QDir(DevicesFolder()).filePath(FileName());
}

bool TPlkInputDevicesList::LoadBinQ5() {
    return LoadFromFile(DefaultFileName());
}

bool TPlkInputDevicesList::LoadFromFile(const QString& AFileName) {
    Clear();
    const bool ok =
        TXMLFileDocProp::cQuickLoadAndCheck(XMLRef(*this), AFileName, FileTitle(), FileVersion,
                                            QString(), false, false, 0, &FErrorMessage);
    if (!ok)
        Clear(); // a partly read list is not used
    BuildIndexList();
    return ok;
}

bool TPlkInputDevicesList::SaveToFile(const QString& AFileName) {
    return TXMLFileDocProp::cQuickSaveToFile(XMLRef(*this), AFileName, FileTitle(), FileVersion,
                                             QString(), false, false, 0, &FErrorMessage);
}

void TPlkInputDevicesList::BuildIndexList() {
    FDevicesByIndex.clear();
    FMaxDeviceID = FItems.empty() ? 0 : FItems.back()->DevID();
    FDevicesByIndex.resize(size_t(FMaxDeviceID) + 1, nullptr);
    for (const auto& item : FItems) {
        const uint8_t id = item->DevID();
        if (id > FMaxDeviceID) {
            FMaxDeviceID = id;
            if (FDevicesByIndex.size() < size_t(id) + 1)
                FDevicesByIndex.resize(size_t(id) + 5, nullptr);
        }
        FDevicesByIndex[id] = item.get();
    }
    if (!FDevicesByIndex[0]) {
        TPLK2_InputDeviceRec& def = Insert(0, std::make_unique<TPLK2_InputDeviceRec>());
        FDevicesByIndex[0] = &def;
    }
    for (size_t i = 0; i <= FMaxDeviceID; ++i)
        if (!FDevicesByIndex[i])
            FDevicesByIndex[i] = FDevicesByIndex[0];
}

const TPLK2_InputDeviceRec* TPlkInputDevicesList::GetDevice(uint8_t ADeviceID) const {
    if (FDevicesByIndex.empty())
        return nullptr;
    return ADeviceID <= FMaxDeviceID ? FDevicesByIndex[ADeviceID] : FDevicesByIndex[0];
}

} // namespace korvex
