#pragma once

// The four texts of every attribute (short name, unit, long name, description) and
// the captions of the attribute menu groups. The short names are the column captions
// of listings and outputs and the names by which an attribute is found from text.

#include "lib/model/attributes/attribute_id.h"

#include <QString>
#include <QStringList>

namespace korvex {

// Texts of the attribute; empty for the attributes without texts (142..145, 159..255;
// user-attribute names belong to the user attributes themselves).
QString GetAttrStr(TAttributeID AttrID);
QString GetAttrUnit(TAttributeID AttrID);
QString GetAttrLongStr(TAttributeID AttrID);
QString GetAttrDescription(TAttributeID AttrID);

// The first attribute (scanning 0..255) whose short name equals AString exactly
// (case-sensitive); A_none when none does. The empty text finds the first attribute
// without a short name.
TAttributeID GetAttrFromString(const QString& AString);

// Text of the attribute string table by identifier: short name n, unit 1000 + n,
// long name 2000 + n, description 3000 + n; empty for any other identifier.
QString GetAttrTableText(int Ident);

// Captions of the attribute menu groups, indexed 0..14; "-" marks a separator.
const QStringList& AttrGroupCaptions();

} // namespace korvex
