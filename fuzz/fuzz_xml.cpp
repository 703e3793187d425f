#include "fuzz/fuzz_xml.h"

#include "fuzz/fuzz_support.h"
#include "lib/files/memory_read_stream.h"
#include "lib/xml/xml_file_doc_prop.h"
#include "lib/xml/xml_serializer.h"

namespace korvex::fuzz {

const TXMLTypeInfo& TXmlSettings::StaticXMLType() {
    static const TXMLTypeInfo info = TXMLTypeBuilder<TXmlSettings>("TXmlSettings")
                                         .Attribute({"Settings"})
                                         .Field("Text", &TXmlSettings::Text, {"Text"})
                                         .Field("Count", &TXmlSettings::Count, {"@Count"})
                                         .Field("Level", &TXmlSettings::Level, {"Level"})
                                         .Field("Enabled", &TXmlSettings::Enabled, {"@Enabled"})
                                         .Build();
    return info;
}

void QuickLoad(const uint8_t* Data, size_t Size, bool Wrapped) {
    QByteArray bytes = Bytes(Data, Size);
    {
        TXMLFileDocProp doc;
        TMemoryReadStream stream(bytes.data(), bytes.size());
        if (Wrapped) {
            (void)doc.QuickGetBinWrap(stream, false, 0, XmlTitle, XmlVersion);
        } else {
            (void)doc.QuickLoadAndCheck(stream, false, false, 0, XmlTitle, XmlVersion);
        }
    }
    const QString path = WriteFile(QStringLiteral("input.xml"), bytes);
    TXmlSettings settings;
    QString error;
    (void)TXMLFileDocProp::cQuickLoadAndCheck(XMLRef(settings), path, XmlTitle, XmlVersion,
                                              QString(), Wrapped, Wrapped, Wrapped ? XmlKey : 0,
                                              &error);
}

} // namespace korvex::fuzz
