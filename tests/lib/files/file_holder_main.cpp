// Helper process of the file tests.
//   test_files_holder hold <file> <none|read|write|readwrite>
//       opens the file for reading with that share mode, prints "ready" and
//       keeps it open until its standard input closes.
//   test_files_holder temp <file>
//       puts the file into the temporary-file list and exits normally.

#include "lib/files/file.h"
#include "lib/files/file_utils.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace korvex;
    if (argc == 4 && std::strcmp(argv[1], "hold") == 0) {
        const QString mode = QString::fromLatin1(argv[3]);
        const TFileShare share = mode == "none"    ? fsNone
                                 : mode == "read"  ? fsRead
                                 : mode == "write" ? fsWrite
                                                   : fsReadWrite;
        TFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.OpenRead(share)) {
            std::printf("failed %s\n", file.GetErrorMessage().toLocal8Bit().constData());
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "temp") == 0) {
        AddTempFile(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    return 2;
}
