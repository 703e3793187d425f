#include "tests/support/pri/pri_dump.h"

#include "tests/support/pri/pri_dump_text.h"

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
    const TPrimarySets kind = file.GetTypeOfSet(set);
    QString line = QString::number(setNo) + '\t' + KindName(kind) + '\t' +
                   QString::number(file.GetTimeFromSet(set));
    if (kind == dsHit)
        line += '\t' + QString::number(set.Channel());
    else if (kind == dsLabel)
        line += '\t' + QString::number(TLabelSet(set).LabelNo()) + '\t' +
                PriDumpText(TLabelSet(set).LabelText());
    return line;
}

QString PriDumpLabelLine(const TPRILabel& label) {
    return QStringLiteral("label\t%1\t%2\t%3\t%4")
        .arg(QString::number(label.Number()), QString::number(label.DataSetNo()),
             QString::number(label.TimeMarker()), PriDumpText(label.LabelText()));
}

} // namespace korvex::test
