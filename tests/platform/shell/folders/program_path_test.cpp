// Every program the suite starts is found by FindProgramOnPath, which takes
// only the absolute folders of the search path: a relative entry (".", or an
// empty one) would make the current folder, where an unpacked archive or
// another user's files may lie, a place to find a program in.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace korvex {
namespace {

// Every other way of finding or starting a program by its name looks where
// the search path's relative entries point, or lets a library choose: none is
// in the suite's code.
TEST(FindProgramOnPath, NoCodeFindsOrStartsAProgramAnotherWay) {
    static const QRegularExpression otherWays(
        QStringLiteral(R"(\bQDesktopServices\b|\bfindExecutable\s*\(|\bstartDetached\s*\(|)"
                       R"(\bQProcess::execute\s*\(|\bexec[lv]p\w*\s*\(|\bposix_spawnp\s*\(|)"
                       R"((?<![\w.>:])(popen|system)\s*\()"));
    QStringList found;
    int files = 0;
    for (const char* layer :
         {"platform", "lib", "diagram", "report", "processing", "tra", "apps"}) {
        QDirIterator it(QStringLiteral(KORVEX_SOURCE_DIR "/") + layer, {"*.cpp", "*.h"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            for (qsizetype n = 0; n < lines.size(); ++n) {
                const QString code = lines[n].trimmed();
                if (!code.startsWith(QLatin1String("//")) && code.contains(otherWays))
                    found << QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(n + 1).arg(code);
            }
            ++files;
        }
    }
    EXPECT_GT(files, 500) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << "find programs with FindProgramOnPath instead:\n"
                                 << found.join('\n').toStdString();
}

} // namespace
} // namespace korvex
