// Writes the document templates into the folder given as the only argument;
// the build runs it so that the templates lie in the build tree's resources.
// With SOURCE_DATE_EPOCH set (seconds since 1970 UTC), their ZIP entries carry
// that time instead of the time of the build, so that two builds of the same
// sources give the same bytes.

#include "platform/wordproc/word_error.h"
#include "resources/templates/builder/document_templates.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_doc_templates FOLDER\n", stderr);
        return 2;
    }
    std::optional<qint64> entryTime;
    if (const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH"); !epoch.isEmpty()) {
        bool ok = false;
        entryTime = epoch.toLongLong(&ok);
        if (!ok || *entryTime < 0) {
            std::fprintf(stderr, "make_doc_templates: SOURCE_DATE_EPOCH \"%s\" is no time\n",
                         epoch.constData());
            return 2;
        }
    }
    try {
        korvex::WriteDocumentTemplates(QString::fromLocal8Bit(argv[1]), entryTime);
    } catch (const korvex::EWordError& error) {
        std::fprintf(stderr, "make_doc_templates: %s\n", error.what());
        return 1;
    }
    return 0;
}
