#pragma once

// Writes persistent objects into an XML node tree and reads them back, by the
// member tables of xml_type_info.h and the formats of their attributes.

#include "lib/xml/xml_type_info.h"

#include <QDomNode>
#include <QString>

namespace korvex {

class TXMLSerializer {
public:
    TXMLSerializer() = default;
    TXMLSerializer(const TXMLSerializer&) = delete;
    TXMLSerializer& operator=(const TXMLSerializer&) = delete;

    // Writes AObject below ANode. A non-empty APath replaces the node name of the
    // object's type attribute ("." writes into ANode itself). Structural errors of
    // the declarations raise EXMLError; an error inside a member loop ends that
    // object only and is kept in Error().
    void XMLOut(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath = {});
    // Reads AObject from below ANode; the counterpart of XMLOut.
    void XMLIn(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath = {});

    template <XMLPersistentType T>
    void XMLOut(T& AObject, const QDomNode& ANode, const QString& APath = {}) {
        XMLOut(XMLRef(AObject), ANode, APath);
    }
    template <XMLPersistentType T>
    void XMLIn(T& AObject, const QDomNode& ANode, const QString& APath = {}) {
        XMLIn(XMLRef(AObject), ANode, APath);
    }

    // The text of the last member error ("Error in TType.Member: message"),
    // cleared at the start of every XMLOut and XMLIn.
    const QString& Error() const { return FError; }
    bool Writing() const { return FWriting; }

    // XMLOut with a serializer of its own; returns its Error().
    static QString cXMLOut(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath = {});
    // The XML text of an element "Korvex_XML" into which AObject was written with
    // the path ".".
    static QString XMLString(TXMLObjectRef AObject);
    // Writes ASource into a new element "Korvex_XML" and reads ADest from it (a
    // deep copy of the persistent members). Returns the member error, if any.
    QString ObjCopyI(TXMLObjectRef ASource, TXMLObjectRef ADest);
    static QString ObjCopy(TXMLObjectRef ASource, TXMLObjectRef ADest);

    template <XMLPersistentType T>
    static QString XMLString(T& AObject) {
        return XMLString(XMLRef(AObject));
    }
    template <XMLPersistentType S, XMLPersistentType D>
    static QString ObjCopy(S& ASource, D& ADest) {
        return ObjCopy(XMLRef(ASource), XMLRef(ADest));
    }

    // The text of a simple value in the given format (empty: no node is written).
    static QString FormatValue(const TXMLValueRef& V, const TXMLPersistAttribute& A);
    // Converts a text into a simple value by its kind and format; False when the
    // value is to stay unchanged.
    static bool ConvertValue(const TXMLValueRef& V, const TXMLPersistAttribute& A,
                             const QString& AText, TXMLValue& AResult);

private:
    void WriteValue(const TXMLValueRef& V, const TXMLPersistAttribute* A, const QDomNode& N);
    void WriteMembers(TXMLObjectRef AObject, const QDomNode& N);
    void WriteList(const TXMLValueRef& V, const TXMLPersistAttribute& A, const QDomNode& N);
    // Returns whether the value was found in the XML.
    bool ReadValue(const TXMLValueRef& V, const TXMLPersistAttribute* A, const QDomNode& N);
    void ReadMembers(TXMLObjectRef AObject, const QDomNode& N);
    void ReadList(const TXMLValueRef& V, const TXMLPersistAttribute& A, const QDomNode& N);

    QString FError;
    bool FWriting = false;
};

} // namespace korvex
