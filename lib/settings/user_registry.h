#pragma once

// The per-user settings keys of the suite in the registry:
// Software\Korvex-Tamlin\<application> for one program and
// Software\Korvex-Tamlin\General Settings\<sub-key> for what all programs share.

#include "platform/registry/store/registry.h"

#include <QString>

#include <memory>

namespace korvex {

// Access for writing: KEY_READ with KEY_SET_VALUE and KEY_CREATE_SUB_KEY.
constexpr uint32_t KEY_READ_WRITE_CREATE = 0x2001F;

// The application title of the running program (its Qt application name).
QString ApplicationTitle();

class TUserRegistry : public TRegistry {
public:
    enum class TGeneralSubKey { kPrint, kAcq };

    // CreateEx: the company key "Korvex-Tamlin" and the application key
    // AApplication (the application title when empty); no key open yet.
    explicit TUserRegistry(const QString& AApplication = QString());

    static std::unique_ptr<TUserRegistry> CreateEx(const QString& AApplication);
    static std::unique_ptr<TUserRegistry> CreateApp();
    // The shared key "General Settings", with ASubKey below it opened when given.
    static std::unique_ptr<TUserRegistry> CreateGeneral(const QString& ASubKey, bool AWrite);

    // "Print Settings" or "Acquisition Settings".
    static QString GeneralSubKeyName(TGeneralSubKey SubKey);
    // "General Settings\" followed by the sub-key name.
    static QString GeneralSubKey(TGeneralSubKey SubKey);

    const QString& Company() const { return FCompany; }
    const QString& Application() const { return FApplication; }

    // Opens Software, the company key and the application key in turn (each
    // created when writing); True only when all three opened.
    bool OpenApplicationKey(bool AWrite);
    bool OpenApplicationSubKey(const QString& ASubKey, bool AWrite);
    bool OpenApplicationSubKey(TGeneralSubKey ASubKey, bool AWrite);
    // Deletes the application key with everything below it, and the company
    // key when no other key is left in it.
    bool DeleteApplicationKey();

    // The value of the open key, or Default when no value of that name exists;
    // a value of another type raises ERegistryException.
    int32_t DefReadInteger(const QString& Name, int32_t Default);
    double DefReadFloat(const QString& Name, double Default);
    bool DefReadBool(const QString& Name, bool Default);
    QString DefReadString(const QString& Name, const QString& Default);

private:
    QString FCompany;
    QString FApplication;
};

// Reads the string value Name of the application key of AApplication: True and
// Value when key and value exist (as a string); otherwise False and Value empty.
bool ReadApplicationString(const QString& AApplication, const QString& Name, QString& Value);
QString ReadApplicationStringDef(const QString& AApplication, const QString& Name,
                                 const QString& Default);
// Writes the string value, creating the key; False when it cannot be written.
bool WriteApplicationString(const QString& AApplication, const QString& Name, const QString& Value);

} // namespace korvex
