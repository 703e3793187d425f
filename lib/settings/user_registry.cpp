#include "lib/settings/user_registry.h"

#include "lib/settings/settings_files.h"

#include <QCoreApplication>

namespace korvex {

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

TUserRegistry::TUserRegistry(const QString& AApplication)
    : TRegistry(), FCompany(QStringLiteral("Korvex-Tamlin")),
      FApplication(AApplication.isEmpty() ? ApplicationTitle() : AApplication) {
    UseFileLayerForSettings();
}

std::unique_ptr<TUserRegistry> TUserRegistry::CreateEx(const QString& AApplication) {
    return std::make_unique<TUserRegistry>(AApplication);
}

std::unique_ptr<TUserRegistry> TUserRegistry::CreateApp() {
    return CreateEx(QString());
}

std::unique_ptr<TUserRegistry> TUserRegistry::CreateGeneral(const QString& ASubKey, bool AWrite) {
    auto reg = CreateEx(QStringLiteral("General Settings"));
    if (!ASubKey.isEmpty())
        reg->OpenApplicationSubKey(ASubKey, AWrite);
    return reg;
}

QString TUserRegistry::GeneralSubKeyName(TGeneralSubKey SubKey) {
    return SubKey == TGeneralSubKey::kPrint ? QStringLiteral("Print Settings")
                                            : QStringLiteral("Acquisition Settings");
}

QString TUserRegistry::GeneralSubKey(TGeneralSubKey SubKey) {
    return QStringLiteral("General Settings\\") + GeneralSubKeyName(SubKey);
}

bool TUserRegistry::OpenApplicationKey(bool AWrite) {
    SetAccess(AWrite ? KEY_READ_WRITE_CREATE : KEY_READ);
    return OpenKey(QStringLiteral("\\Software"), AWrite) && OpenKey(FCompany, AWrite) &&
           OpenKey(FApplication, AWrite);
}

bool TUserRegistry::OpenApplicationSubKey(const QString& ASubKey, bool AWrite) {
    return OpenApplicationKey(AWrite) && OpenKey(ASubKey, AWrite);
}

bool TUserRegistry::OpenApplicationSubKey(TGeneralSubKey ASubKey, bool AWrite) {
    return OpenApplicationSubKey(GeneralSubKeyName(ASubKey), AWrite);
}

bool TUserRegistry::DeleteApplicationKey() {
    SetAccess(KEY_READ_WRITE_CREATE);
    if (!OpenKey(QStringLiteral("\\Software\\") + FCompany, false) || !DeleteKey(FApplication))
        return false;
    if (HasSubKeys())
        return true;
    return OpenKey(QStringLiteral("\\Software"), false) && DeleteKey(FCompany);
}

int32_t TUserRegistry::DefReadInteger(const QString& Name, int32_t Default) {
    return ValueExists(Name) ? ReadInteger(Name) : Default;
}

double TUserRegistry::DefReadFloat(const QString& Name, double Default) {
    return ValueExists(Name) ? ReadFloat(Name) : Default;
}

bool TUserRegistry::DefReadBool(const QString& Name, bool Default) {
    return ValueExists(Name) ? ReadBool(Name) : Default;
}

QString TUserRegistry::DefReadString(const QString& Name, const QString& Default) {
    return ValueExists(Name) ? ReadString(Name) : Default;
}

bool ReadApplicationString(const QString& AApplication, const QString& Name, QString& Value) {
    Value.clear();
    TUserRegistry reg(AApplication);
    if (!reg.OpenApplicationKey(false) || !reg.ValueExists(Name))
        return false;
    // A value of another type is no string value: report it by the result.
    try {
        Value = reg.ReadString(Name);
    } catch (const ERegistryException&) {
        Value.clear();
        return false;
    }
    return true;
}

QString ReadApplicationStringDef(const QString& AApplication, const QString& Name,
                                 const QString& Default) {
    QString value;
    return ReadApplicationString(AApplication, Name, value) ? value : Default;
}

bool WriteApplicationString(const QString& AApplication, const QString& Name,
                            const QString& Value) {
    TUserRegistry reg(AApplication);
    if (!reg.OpenApplicationKey(true))
        return false;
    try {
        reg.WriteString(Name, Value);
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

} // namespace korvex
