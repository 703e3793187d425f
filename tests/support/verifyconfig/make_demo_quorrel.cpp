// make_demo_quorrel FILE.pri CONFIG.docx: writes a recorded channel
// verification of two channels with its setup file and its configuration
// document, for scripts/demo.

#include "tests/support/verifyconfig/channel_verification.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_demo_quorrel FILE.pri CONFIG.docx\n");
        return 2;
    }
    for (const QString& file : arguments)
        QDir().mkpath(QFileInfo(file).absolutePath());
    if (!korvex::test::WriteChannelVerification(arguments[0], arguments[1])) {
        std::fprintf(stderr, "make_demo_quorrel: the files cannot be written\n");
        return 1;
    }
    return 0;
}
