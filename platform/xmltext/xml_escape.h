#pragma once

// The one rule for the characters of every XML text the suite writes, and
// the one escaper that applies it: the persistence layer's XML documents and
// the word processor's parts write their texts and attribute values through
// it, so that the same pasted text becomes the same characters in each.
//
// XML 1.0 holds tab, line feed, carriage return and the characters from
// U+0020 on, except lone surrogates, U+FFFE and U+FFFF; not even a reference
// can carry the others. A vertical tab or a form feed (which pasted office
// text brings: a manual line break, a page break) becomes a line feed; any
// other such character becomes U+FFFD, the replacement character, which marks
// the place of a lost character where dropping it would hide the loss. One
// UTF-16 unit stands for one unit, so indices into the text stay; a pair (a
// character beyond U+FFFF) stays whole.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace korvex {

// Text as XML can carry it, by the rule above.
QString XmlCarriable(QStringView Text);

// Text or an attribute value (Attribute) as XML, carriable as above, "&",
// "<" and ">" escaped, and in a value "\"" too. A value keeps its tabs and
// line breaks as character references ("&#x9;", "&#xa;"), which a reader
// would fold to blanks; text and value keep a carriage return so ("&#xd;"),
// which a reader would make a line feed. Into UTF-16 text or UTF-8 bytes.
void AppendXmlEscaped(QString& Out, QStringView Text, bool Attribute);
void AppendXmlEscaped(QByteArray& Out, QStringView Text, bool Attribute);

} // namespace korvex
