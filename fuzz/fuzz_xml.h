#pragma once

// The settings document of the XML harnesses: a small persistent class, its
// title and version, the key of the scrambled form, and the quick load that
// both harnesses run.

#include "lib/xml/xml_type_info.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace korvex::fuzz {

inline const QString XmlTitle = QStringLiteral("Fuzz Settings");
inline constexpr uint16_t XmlVersion = 0x0100;
inline constexpr uint16_t XmlKey = 0x5A17;

struct TXmlSettings {
    QString Text;
    int Count = 0;
    double Level = 0;
    bool Enabled = false;
    static const TXMLTypeInfo& StaticXMLType();
};

// Loads the input as a document of TXmlSettings: plain, or (Wrapped) as the
// compressed and scrambled Content of a wrapper document, whose Content is
// also taken as it is.
void QuickLoad(const uint8_t* Data, size_t Size, bool Wrapped);

} // namespace korvex::fuzz
