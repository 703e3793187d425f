#include "tests/support/pri/pri_dump.h"

#include "tests/support/pri/pri_dump_text.h"

#include <QStringBuilder>

namespace korvex::test {

namespace {

QString KindName(TPrimarySets kind) {
    switch (kind) {
    case dsDirectory:
        return QStringLiteral("directory");
    case dsLabel:
        return QStringLiteral("label");
    case dsDummy:
        return QStringLiteral("dummy");
    case dsDateTime:
        return QStringLiteral("datetime");
    case dsAttention:
        return QStringLiteral("attention");
    case dsParametric:
        return QStringLiteral("parametric");
    case dsStatus:
        return QStringLiteral("status");
    case dsHit:
        return QStringLiteral("hit");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

QString PriDumpHeaderLine(const TPrimaryFileSet& file) {
    const TPrimaryFileHeader& h = file.Header();
    return QStringLiteral("header format=%1 hardware=%2 lastpage=%3 datapages=%4 sets=%5 "
                          "filetag=%6 labels=%7")
        .arg(QString::number(h.Format), QString::number(h.Hardware), QString::number(h.LastPage),
             QString::number(h.DataPages), QString::number(file.SetsOnFile()),
             QString::number(h.FileTag), QString::number(file.LabelCount()));
}

QString PriDumpSetLine(TPrimaryFileSet& file, const TAnySet& set, int32_t setNo) {
    // Each line is joined in one piece (QStringBuilder): a dump and the PRI
    // harness make one per set.
    const TPrimarySets kind = file.GetTypeOfSet(set);
    const QString line = QString::number(setNo) % u'\t' % KindName(kind) % u'\t' %
                         QString::number(file.GetTimeFromSet(set));
    if (kind == dsHit)
        return line % u'\t' % QString::number(set.Channel());
    if (kind == dsLabel)
        return line % u'\t' % QString::number(TLabelSet(set).LabelNo()) % u'\t' %
               PriDumpText(TLabelSet(set).LabelText());
    return line;
}

QString PriDumpLabelLine(const TPRILabel& label) {
    return QStringLiteral("label\t%1\t%2\t%3\t%4")
        .arg(QString::number(label.Number()), QString::number(label.DataSetNo()),
             QString::number(label.TimeMarker()), PriDumpText(label.LabelText()));
}

} // namespace korvex::test
