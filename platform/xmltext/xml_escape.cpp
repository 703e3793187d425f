#include "platform/xmltext/xml_escape.h"

namespace korvex {

namespace {

// What the unit at AIndex of AText becomes: itself, a line feed, or U+FFFD.
// A pair is taken whole: AIndex is advanced over its low half.
enum class TCharFit { Keep, LineBreak, Replace };

TCharFit CharFit(QStringView AText, qsizetype& AIndex) {
    const char16_t c = AText[AIndex].unicode();
    if (c >= 0x20 && !QChar::isSurrogate(c))
        return c == 0xFFFE || c == 0xFFFF ? TCharFit::Replace : TCharFit::Keep;
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return TCharFit::Keep;
    if (c == 0x0B || c == 0x0C)
        return TCharFit::LineBreak;
    if (QChar::isHighSurrogate(c) && AIndex + 1 < AText.size() &&
        QChar::isLowSurrogate(AText[AIndex + 1].unicode())) {
        ++AIndex;
        return TCharFit::Keep;
    }
    return TCharFit::Replace;
}

// The index of the first unit of AText that the rule changes, or -1.
qsizetype FirstChanged(QStringView AText) {
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (CharFit(AText, i) != TCharFit::Keep)
            return i;
    return -1;
}

void AppendPlain(QString& AOut, QStringView AText) {
    AOut.append(AText);
}

void AppendPlain(QByteArray& AOut, QStringView AText) {
    AOut.append(AText.toUtf8());
}

// The one escaper, into either kind of output: runs of plain characters are
// appended as they stand, each character that needs a reference as one.
template <typename TOut> void Escape(TOut& AOut, QStringView AText, bool AAttribute) {
    QString carried;
    if (FirstChanged(AText) >= 0) {
        carried = XmlCarriable(AText);
        AText = carried;
    }
    qsizetype plain = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char* entity = nullptr;
        switch (AText[i].unicode()) {
        case u'&':
            entity = "&amp;";
            break;
        case u'<':
            entity = "&lt;";
            break;
        case u'>':
            entity = "&gt;";
            break;
        case u'"':
            entity = AAttribute ? "&quot;" : nullptr;
            break;
        case u'\t':
            entity = AAttribute ? "&#x9;" : nullptr;
            break;
        case u'\n':
            entity = AAttribute ? "&#xa;" : nullptr;
            break;
        case u'\r':
            entity = "&#xd;";
            break;
        default:
            break;
        }
        if (entity) {
            AppendPlain(AOut, AText.mid(plain, i - plain));
            AOut.append(entity);
            plain = i + 1;
        }
    }
    AppendPlain(AOut, AText.mid(plain));
}

} // namespace

QString XmlCarriable(QStringView Text) {
    QString out = Text.toString();
    for (qsizetype i = FirstChanged(Text); i >= 0 && i < Text.size(); ++i) {
        const qsizetype first = i;
        switch (CharFit(Text, i)) {
        case TCharFit::Keep:
            break;
        case TCharFit::LineBreak:
            out[first] = u'\n';
            break;
        case TCharFit::Replace:
            out[first] = QChar::ReplacementCharacter;
            break;
        }
    }
    return out;
}

void AppendXmlEscaped(QString& Out, QStringView Text, bool Attribute) {
    Escape(Out, Text, Attribute);
}

void AppendXmlEscaped(QByteArray& Out, QStringView Text, bool Attribute) {
    Escape(Out, Text, Attribute);
}

} // namespace korvex
