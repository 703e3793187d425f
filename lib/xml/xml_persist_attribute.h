#pragma once

// The persistence attributes of the XML serializer: which node a member is stored
// in (a path relative to the parent node) and in which text format.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace korvex {

enum TXMLPersistFormat : uint8_t {
    xfNormal,
    xfEnumName,
    xfHex,
    xfVersion,
    xfDateTime,
    xfXMLFragment,
    xfStrings,
    xfStringsNamedItems,
    xfStringsText,
    xfStringsComma,
};

enum TXMLPersistList : uint8_t {
    xlNone,
    xlList,
    xlFixedList,
};

// The attribute of one member or of a type. FDigits is the number of hexadecimal
// digits for xfHex and the number of decimals for floating-point values.
struct TXMLPersistAttribute {
    QString FName;
    TXMLPersistFormat FFormat = xfNormal;
    TXMLPersistList FList = xlNone;
    int FDigits = 4;
    // Comma-separated element names of a list attribute (empty for plain attributes).
    QString FElementNames;

    TXMLPersistAttribute() = default;
    TXMLPersistAttribute(QString AName, TXMLPersistFormat AFormat = xfNormal, int ADigits = 4)
        : FName(std::move(AName)), FFormat(AFormat), FDigits(ADigits) {}

    // The element names split at the commas (blanks around each name removed).
    QStringList ElementNames() const;
};

// The list form of the attribute: a node that holds one element per item.
inline TXMLPersistAttribute XMLListAttribute(QString AName, QString AElements,
                                             TXMLPersistList AList = xlList,
                                             TXMLPersistFormat AFormat = xfNormal,
                                             int ADigits = 4) {
    TXMLPersistAttribute a(std::move(AName), AFormat, ADigits);
    a.FList = AList;
    a.FElementNames = std::move(AElements);
    return a;
}

// A structural error of the persistence declarations or of a document; its text
// is the message shown to the user.
class EXMLError : public std::runtime_error {
public:
    explicit EXMLError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

} // namespace korvex
