#pragma once

// The document properties that every file of the suite's XML documents carries:
// title (the document type), format version, save date and the saving program.
//
//   <DocumentProperties>
//     <Title>..</Title> <Version>01.00</Version>
//     <SaveInfo> <SaveDate>..</SaveDate> <Author/> <Company/>
//       <ApplicationInfo> <Title/> <Version/> <RegOwner/> </ApplicationInfo>
//     </SaveInfo>
//   </DocumentProperties>

#include "lib/xml/xml_type_info.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace korvex {

struct TXMLAppInfo {
    QString Title;
    QString Version;
    QString RegOwner;
    static const TXMLTypeInfo& StaticXMLType();
};

struct TXMLSaveInfo {
    double SaveDate = 0; // TDateTime, local time
    QString Author;
    QString Company;
    TXMLAppInfo AppInfo;
    static const TXMLTypeInfo& StaticXMLType();
};

class TXMLDocProps {
public:
    // Title and version; the save info becomes: now, no author or company, this
    // program's title and release number.
    void Setup(const QString& ATitle, uint16_t AVersion);
    void Assign(const TXMLDocProps& ASource);

    // The titles are equal ignoring case and the version is the expected one
    // (one of a list, or within an inclusive range).
    bool Check(const QString& ATitle, uint16_t AVersion) const;
    bool Check(const QString& ATitle, std::initializer_list<uint16_t> AVersions) const;
    bool Check(const QString& ATitle, uint16_t AMinVersion, uint16_t AMaxVersion) const;
    // On failure AMessage is "unexpected format" (other title) or
    // "version mismatch (version expected 01.00, found 01.01)".
    bool CheckMessage(const QString& ATitle, uint16_t AVersion, QString& AMessage) const;
    // On failure the message is shown in an information box.
    bool CheckMessage(const QString& ATitle, uint16_t AVersion) const;
    bool IsEmpty() const { return FTitle.isEmpty(); }

    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& ATitle) { FTitle = ATitle; }
    uint16_t Version() const { return FVersion; }
    void SetVersion(uint16_t AVersion) { FVersion = AVersion; }

    TXMLSaveInfo SaveInfo;

    static const TXMLTypeInfo& StaticXMLType();

private:
    QString FTitle;
    uint16_t FVersion = 0;
};

} // namespace korvex
