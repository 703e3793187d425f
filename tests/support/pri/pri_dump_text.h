#pragma once

// A text field of a dump line (a label's text): the dump is one line per item
// with tab-separated fields, so a tab, a line break or another control character
// in the text is written as an escape: \t, \n, \r, \\ for the backslash itself
// and \xNN for any other control character (U+0000..U+001F, U+007F..U+009F).

#include <QString>

namespace korvex::test {

inline QString PriDumpText(const QString& AText) {
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

} // namespace korvex::test
