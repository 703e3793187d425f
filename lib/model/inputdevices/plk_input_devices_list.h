#pragma once

// The program-wide list of the known input devices, read from the XML file that
// the acquisition software maintains ("Pelk-2 Input Devices", version 256). An AE
// channel takes its gain and input settings from the device of its ID.
//
// The file lies in a folder that is a setting of the suite (korvex.ini, section
// "Paths", key "InputDevicesFolder"; default $HOME/korvex/bin).

#include "lib/model/inputdevices/plk2_input_device_rec.h"
#include "lib/xml/xml_persistent_list_base.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

class TPlkInputDevicesList : public TXMLPersistentListBase<TPLK2_InputDeviceRec> {
public:
    static constexpr uint16_t FileVersion = 256;
    static const QString& FileTitle(); // "Pelk-2 Input Devices"
    static const QString& FileName();  // "Plk2InputDevices.xml"

    TPlkInputDevicesList();

    // The program-wide list as it stands. It is handed out as a snapshot that stays
    // valid however long the caller holds it: a reload on another thread puts a new
    // list in place and never frees one that is still held. While the list holds no
    // device but the default one, every call reads the default file again.
    static std::shared_ptr<const TPlkInputDevicesList> Instance();
    // The record of that ID in the program-wide list (GetDevice), or in the
    // list a THold of this thread holds; it keeps its list alive.
    static std::shared_ptr<const TPLK2_InputDeviceRec> Device(uint8_t ADeviceID);
    // Holds the program-wide list as it stands when it is made (Instance) for
    // every call of Device on the thread that makes it, for as long as it
    // lives: the channels of one parameter set are set up from one list, read
    // once, where without a devices file each of their calls would read the
    // file, and the setting of its folder, again. Holds nest: an inner one
    // keeps the list of the outer one. Made and ended on one thread.
    class THold {
    public:
        THold();
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        std::shared_ptr<const TPlkInputDevicesList> FList;
        const std::shared_ptr<const TPlkInputDevicesList>* FOuter = nullptr;
    };
    // AList becomes the program-wide list (devices set up by the program itself);
    // whoever holds the former one keeps it.
    static void SetInstance(std::shared_ptr<const TPlkInputDevicesList> AList);

    // The folder setting and the file in it.
    static QString DevicesFolder();
    // False when the setting cannot be stored (a folder name with a line
    // break, an INI file that cannot be written).
    static bool SetDevicesFolder(const QString& AFolder);
    static QString DefaultFileName();

    // LoadFromFile of the default file.
    bool LoadBinQ5();
    // Empties the list, then loads and checks the document; on any failure the
    // list is left with the default record alone and the reason is kept in
    // ErrorMessage. The index is built in every case.
    bool LoadFromFile(const QString& AFileName);
    bool SaveToFile(const QString& AFileName);

    // Fills the index by device ID (a later record of the same ID wins) and makes
    // sure that a device 0 exists; every unused ID up to MaxDeviceID stands for it.
    void BuildIndexList();
    // The record of that ID, or of ID 0 beyond MaxDeviceID; never null after
    // BuildIndexList.
    const TPLK2_InputDeviceRec* GetDevice(uint8_t ADeviceID) const;

    uint8_t MaxDeviceID() const { return FMaxDeviceID; }
    const QString& ErrorMessage() const { return FErrorMessage; }

    QString ListClassName() const override { return QStringLiteral("TPlkInputDevicesList"); }
    static const TXMLTypeInfo& StaticXMLType();

private:
    uint8_t FMaxDeviceID = 0;
    std::vector<TPLK2_InputDeviceRec*> FDevicesByIndex;
    QString FErrorMessage;
};

} // namespace korvex
