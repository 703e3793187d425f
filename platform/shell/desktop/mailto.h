#pragma once

// Links for the desktop's mail handler (RFC 6068).

#include <QString>

namespace korvex {

// "mailto:" Address "?subject=" Subject "&body=" Body with every character of
// the three parts percent-encoded in UTF-8 except the unreserved ones (and the
// "@" of the address); line breaks become CR LF (%0D%0A).
QString MailtoLink(const QString& Address, const QString& Subject, const QString& Body);

} // namespace korvex
