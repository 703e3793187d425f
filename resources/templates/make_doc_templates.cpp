// Writes the document templates into the folder given as the only argument;
// the build runs it so that the templates lie in the build tree's resources.

#include "platform/wordproc/word_error.h"
#include "resources/templates/builder/document_templates.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_doc_templates FOLDER\n", stderr);
        return 2;
    }
    try {
        korvex::WriteDocumentTemplates(QString::fromLocal8Bit(argv[1]));
    } catch (const korvex::EWordError& error) {
        std::fprintf(stderr, "make_doc_templates: %s\n", error.what());
        return 1;
    }
    return 0;
}
