#include "tests/support/reporttemplates/previous_templates.h"

#include "lib/files/file_names.h"
#include "lib/files/file_utils.h"
#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"
#include "resources/templates/builder/document_templates.h"

#include <QDir>
#include <QDomDocument>

namespace korvex::test {

namespace {

const QString MainPart = QStringLiteral("word/document.xml");

// The fields that the builder has added since.
const QStringList AddedFields = {QStringLiteral("Incomplete"), QStringLiteral("T3Reason"),
                                 QStringLiteral("T5Reason"), QStringLiteral("T6Reason")};

QList<QDomElement> ElementsByTag(const QDomDocument& ADocument, const QString& ATag) {
    QList<QDomElement> elements;
    const QDomNodeList nodes = ADocument.elementsByTagName(ATag);
    for (int i = 0; i < nodes.size(); ++i)
        elements << nodes.at(i).toElement();
    return elements;
}

// Takes the fields named AFields out of the package's main part: each field
// is its bookmark, its runs and the bookmark's end, as the builder writes
// them; a paragraph left without a run (the line of the "Incomplete" field)
// goes with it.
void RemoveFields(TDocxPackage& APackage, const QStringList& AFields) {
    QDomDocument document = ParseXmlPart(APackage.Part(MainPart), MainPart);
    for (const QDomElement& start : ElementsByTag(document, QStringLiteral("w:bookmarkStart"))) {
        if (!AFields.contains(start.attribute(QStringLiteral("w:name"))))
            continue;
        const QString id = start.attribute(QStringLiteral("w:id"));
        QDomNode paragraph = start.parentNode();
        for (QDomNode node = start; !node.isNull();) {
            const QDomNode next = node.nextSibling();
            const QDomElement element = node.toElement();
            paragraph.removeChild(node);
            if (element.tagName() == QLatin1String("w:bookmarkEnd") &&
                element.attribute(QStringLiteral("w:id")) == id)
                break;
            node = next;
        }
        if (paragraph.firstChildElement(QStringLiteral("w:r")).isNull())
            paragraph.parentNode().removeChild(paragraph);
    }
    APackage.SetPart(MainPart, SerializeXmlPart(document));
}

QStringList FieldNames(const TDocxPackage& APackage) {
    const TWordDocument document{TDocxPackage(APackage)};
    QStringList names;
    for (int i = 1; i <= document.FormFieldCount(); ++i)
        names << document.FormFieldName(i);
    return names;
}

} // namespace

QStringList PreviousChannelReportFieldNames() {
    return QStringLiteral(
               "q5VT q5VF Chan HWCH SyId PelkPIdNo HWRev FWRev FltHi FltLo TP4 SQY TR4M TEon "
               "FGID FGCal FGCalDate T1H T1CH T1passed T2H T2CH T2passed T3passed F1Hi FREQ "
               "Dmaxd Dmaxa OffD Emaxd Emaxa OffE Cmaxd Cmaxa Cmin OffC T4passed F1High LFH3dB "
               "HFH3dB HPts HPtsmin F2Low LFL3dB HFL3dB LPts Lptsmin Rmaxd Rmaxa Rmin R2maxd "
               "R2maxa R2min T5passed CorrFact CorrMin CorrMax A5maxd A5maxa Amin E5maxd E5maxa "
               "E5min T6passed T2N RMSSmaxd RMSSmaxa RMSmin Thrmaxd Thrmaxa Thrmin T7passed CalAmp "
               "CalFlt PVolt Result TestDate Q5VUs")
        .split(u' ');
}

QStringList PreviousSystemReportFieldNames() {
    QStringList names =
        QStringLiteral("q5VT q5VF RefPlkId AGID AGCal AGCalDate P1dB Min1dB Max1dB T1passed "
                       "P2dB Min2dB Max2dB T2passed P3dB Min3dB Max3dB T3passed T4passed "
                       "FlagErrorString T5passed PALastA PDMaxA PPMaxA PAErrorString")
            .split(u' ');
    for (int j = 0; j < 8; ++j)
        names << QStringLiteral("P%1maxd").arg(j) << QStringLiteral("P%1maxPP").arg(j);
    names << QStringLiteral("TestDate") << QStringLiteral("Q5VUs");
    return names;
}

bool WritePreviousReportTemplates(const QString& AFolder, QString& AError) {
    if (MakeFolders(AFolder) != 0) {
        AError = QStringLiteral("The folder %1 cannot be made.").arg(AFolder);
        return false;
    }
    const struct {
        QString Name;
        TDocxPackage (*Build)();
        QStringList Fields;
    } templates[] = {
        {ChannelReportTemplateName, BuildChannelReportTemplate, PreviousChannelReportFieldNames()},
        {SystemReportTemplateName, BuildSystemReportTemplate, PreviousSystemReportFieldNames()},
    };
    try {
        for (const auto& t : templates) {
            TDocxPackage package = t.Build();
            RemoveFields(package, AddedFields);
            if (const QStringList names = FieldNames(package); names != t.Fields) {
                AError = QStringLiteral("%1 holds the fields %2, not those of the previous "
                                        "builder.")
                             .arg(t.Name, names.join(u' '));
                return false;
            }
            package.SaveToFile(QDir(AFolder).filePath(t.Name), &ReplaceFileThroughDevice);
        }
    } catch (const EWordError& e) {
        AError = e.Message();
        return false;
    }
    return true;
}

} // namespace korvex::test
