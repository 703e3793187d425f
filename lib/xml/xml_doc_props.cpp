#include "lib/xml/xml_doc_props.h"

#include "lib/ui/parts/version/version_info.h"
#include "lib/xml/xml_nodes.h"
#include "platform/dialogs/messages/message_service.h"
#include "platform/rtl/datetime.h"

#include <QCoreApplication>

#include <algorithm>

namespace korvex {

const TXMLTypeInfo& TXMLAppInfo::StaticXMLType() {
    static const TXMLTypeInfo info = TXMLTypeBuilder<TXMLAppInfo>(QStringLiteral("TXMLAppInfo"))
                                         .Field(QStringLiteral("Title"), &TXMLAppInfo::Title, {QStringLiteral("Title")})
                                         .Field(QStringLiteral("Version"), &TXMLAppInfo::Version, {QStringLiteral("Version")})
                                         .Field(QStringLiteral("RegOwner"), &TXMLAppInfo::RegOwner, {QStringLiteral("RegOwner")})
                                         .Build();
    return info;
}

const TXMLTypeInfo& TXMLSaveInfo::StaticXMLType() {
    static const TXMLTypeInfo info =
        TXMLTypeBuilder<TXMLSaveInfo>(QStringLiteral("TXMLSaveInfo"))
            .DateTimeField(QStringLiteral("SaveDate"), &TXMLSaveInfo::SaveDate, {QStringLiteral("SaveDate"), xfDateTime})
            .Field(QStringLiteral("Author"), &TXMLSaveInfo::Author, {QStringLiteral("Author")})
            .Field(QStringLiteral("Company"), &TXMLSaveInfo::Company, {QStringLiteral("Company")})
            .Field(QStringLiteral("AppInfo"), &TXMLSaveInfo::AppInfo, {QStringLiteral("ApplicationInfo")})
            .Build();
    return info;
}

const TXMLTypeInfo& TXMLDocProps::StaticXMLType() {
    static const TXMLTypeInfo info =
        TXMLTypeBuilder<TXMLDocProps>(QStringLiteral("TXMLDocProps"))
            .Attribute({QStringLiteral("DocumentProperties")})
            .Field(QStringLiteral("FTitle"), &TXMLDocProps::FTitle, {QStringLiteral("Title")})
            .Field(QStringLiteral("FVersion"), &TXMLDocProps::FVersion, {QStringLiteral("Version"), xfVersion})
            .Field(QStringLiteral("SaveInfo"), &TXMLDocProps::SaveInfo, {QStringLiteral("SaveInfo")})
            .Build();
    return info;
}

void TXMLDocProps::Setup(const QString& ATitle, uint16_t AVersion) {
    FTitle = ATitle;
    FVersion = AVersion;
    SaveInfo = TXMLSaveInfo();
    SaveInfo.SaveDate = rtl::Now();
    SaveInfo.AppInfo.Title = QCoreApplication::applicationName();
    SaveInfo.AppInfo.Version = ReleaseNumber();
}

void TXMLDocProps::Assign(const TXMLDocProps& ASource) {
    Setup(ASource.FTitle, ASource.FVersion);
    SaveInfo = ASource.SaveInfo;
}

bool TXMLDocProps::Check(const QString& ATitle, uint16_t AVersion) const {
    return FTitle.compare(ATitle, Qt::CaseInsensitive) == 0 && FVersion == AVersion;
}

bool TXMLDocProps::Check(const QString& ATitle, std::initializer_list<uint16_t> AVersions) const {
    return FTitle.compare(ATitle, Qt::CaseInsensitive) == 0 &&
           std::find(AVersions.begin(), AVersions.end(), FVersion) != AVersions.end();
}

bool TXMLDocProps::Check(const QString& ATitle, uint16_t AMinVersion, uint16_t AMaxVersion) const {
    return FTitle.compare(ATitle, Qt::CaseInsensitive) == 0 && FVersion >= AMinVersion &&
           FVersion <= AMaxVersion;
}

bool TXMLDocProps::CheckMessage(const QString& ATitle, uint16_t AVersion, QString& AMessage) const {
    AMessage.clear();
    if (Check(ATitle, AVersion))
        return true;
    if (FTitle.compare(ATitle, Qt::CaseInsensitive) != 0)
        AMessage = QStringLiteral("unexpected format");
    else
        AMessage = QStringLiteral("version mismatch (version expected %1, found %2)")
                       .arg(VersionToText(AVersion), VersionToText(FVersion));
    return false;
}

bool TXMLDocProps::CheckMessage(const QString& ATitle, uint16_t AVersion) const {
    QString message;
    if (CheckMessage(ATitle, AVersion, message))
        return true;
    dialogs::MessageDlg(message, dialogs::TMsgDlgType::mtInformation, {dialogs::TMsgDlgBtn::mbOK});
    return false;
}

} // namespace korvex
