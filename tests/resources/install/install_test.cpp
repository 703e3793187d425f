// `cmake --install` of this build into a temporary prefix: the files land in
// bin/ and share/, the resource lookup of a program in the installed bin/
// resolves into share/korvex/, every help topic that the sources name has its
// installed page, and every installed program shows its window.

#include "platform/shell/desktop/help_service.h"
#include "platform/shell/desktop/resource_folders.h"
#include "tra/classify/tr_classifier.h"
#include "tra/files/tr_file_krym4.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

namespace korvex {
namespace {

const QStringList kPrograms = {"wardex", "quorrel", "zuntel", "brevik", "sortex", "listrum"};

// The help topics that the programs' sources name: every quoted path below one
// of the help pages' top folders, in the sources of every layer.
QStringList TopicsNamedInTheSources() {
    static const QRegularExpression topic(
        QStringLiteral(R"re("((?:pondra|common|sortane|report)/[A-Za-z0-9_/]+)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> topics;
    for (const char* layer :
         {"platform", "lib", "diagram", "report", "processing", "tra", "apps"}) {
        QDirIterator files(QStringLiteral(KORVEX_SOURCE_DIR "/") + layer, {"*.cpp", "*.h"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
                if (!line.contains('/') || line.trimmed().startsWith("#include"))
                    continue;
                for (const auto& match : topic.globalMatch(line))
                    topics.insert(match.captured(1));
            }
        }
    }
    QStringList sorted(topics.begin(), topics.end());
    sorted.sort();
    return sorted;
}

class Install : public ::testing::Test {
protected:
    // One install for the whole suite of cases.
    static void SetUpTestSuite() {
        gPrefix = test::TestHome() + "/prefix";
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(KORVEX_CMAKE_COMMAND, {"--install", KORVEX_BINARY_DIR, "--prefix", gPrefix});
        gInstalled = install.waitForFinished(120000) &&
                     install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        gInstallLog = QString::fromLocal8Bit(install.readAll());
    }
    void SetUp() override { ASSERT_TRUE(gInstalled) << gInstallLog.toStdString(); }

    static QString Installed(const QString& Path) { return gPrefix + '/' + Path; }

    static inline QString gPrefix;
    static inline QString gInstallLog;
    static inline bool gInstalled = false;
};

TEST_F(Install, PutsProgramsResourcesAndDesktopEntriesInPlace) {
    QStringList files = {
        "share/korvex/help/index.html", "share/korvex/templates/PelkP.template.docx",
        "share/korvex/templates/Sys.template.docx", "share/korvex/templates/TamselCfg.docx",
        "share/icons/hicolor/scalable/apps/korvex.svg"};
    for (const QString& program : kPrograms)
        files << "bin/" + program << "share/applications/korvex-" + program + ".desktop";
    for (const QString& file : files) {
        const QFileInfo info(Installed(file));
        EXPECT_TRUE(info.isFile() && info.size() > 0) << file.toStdString();
    }
    // The class of each program's windows: its application title.
    const QMap<QString, QString> windowClasses = {
        {"wardex", "Korvex Wardex Converter"}, {"quorrel", "Korvex Quorrel"},
        {"zuntel", "Korvex Zuntel"},           {"brevik", "Korvex Brevik"},
        {"sortex", "Korvex Classifier"},       {"listrum", "Korvex Listrum"}};
    for (const QString& program : kPrograms) {
        EXPECT_TRUE(QFileInfo(Installed("bin/" + program)).isExecutable()) << program.toStdString();
        QFile entry(Installed("share/applications/korvex-" + program + ".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        EXPECT_TRUE(text.contains("\nExec=" + program)) << text.toStdString();
        EXPECT_TRUE(text.contains("\nIcon=korvex\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("\nStartupWMClass=" + windowClasses.value(program) + "\n"))
            << text.toStdString();
    }
}

// The bytes a shared-mime-info string value stands for (\r, \n, \xNN).
QByteArray MimeMagicBytes(const QString& Value) {
    QByteArray bytes;
    const QByteArray text = Value.toLatin1();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char escape = text[++i];
        if (escape == 'x') {
            bytes += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += escape == 'r' ? '\r' : escape == 'n' ? '\n' : escape;
        }
    }
    return bytes;
}

TEST_F(Install, ManualPagesFileTypesAndTheDocumentsOfThePackage) {
    for (const QString& program : kPrograms) {
        QFile page(Installed("share/man/man1/" + program + ".1.gz"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << program.toStdString();
        EXPECT_TRUE(page.read(2) == QByteArray("\x1f\x8b")) << program.toStdString(); // gzip
    }
    QFile copyright(Installed("share/doc/korvex/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copyright.readLine().startsWith("Format: https://www.debian.org/"));
    EXPECT_TRUE(QFileInfo(Installed("share/doc/korvex/changelog.gz")).size() > 0);

    // The desktop entries of the programs that take a file name its type.
    const QMap<QString, QString> types = {{"zuntel", "application/x-korvex-pri"},
                                          {"sortex", "application/x-korvex-scf"}};
    for (const QString& program : kPrograms) {
        QFile entry(Installed("share/applications/korvex-" + program + ".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        EXPECT_TRUE(text.contains("\nKeywords=")) << text.toStdString();
        EXPECT_EQ(text.contains("\nMimeType=" + types.value(program) + ";\n"),
                  types.contains(program))
            << text.toStdString();
    }

    // The file types, by name and by the files' own identification bytes.
    QFile xml(Installed("share/mime/packages/korvex.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&xml));
    const QMap<QString, QPair<QString, QByteArray>> expected = {
        {"application/x-korvex-pri", {"*.pri", {}}},
        {"application/x-korvex-tra", {"*.tra", TTRFileKrym4::IdentificationText()}},
        {"application/x-korvex-scf", {"*.scf", QByteArray(ClassifierFileId)}}};
    const QDomNodeList nodes = doc.documentElement().elementsByTagName("mime-type");
    ASSERT_EQ(nodes.size(), expected.size());
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement type = nodes.at(i).toElement();
        const QString name = type.attribute("type");
        ASSERT_TRUE(expected.contains(name)) << name.toStdString();
        EXPECT_EQ(type.firstChildElement("glob").attribute("pattern"), expected[name].first);
        const QDomElement match = type.firstChildElement("magic").firstChildElement("match");
        EXPECT_EQ(MimeMagicBytes(match.attribute("value")), expected[name].second)
            << name.toStdString();
        if (!match.isNull()) {
            EXPECT_EQ(match.attribute("offset"), "0");
        }
    }
}

TEST_F(Install, ProgramFolderFindsTheInstalledShareFolder) {
    EXPECT_EQ(ResourceFolderFor(Installed("bin"), "help"), Installed("share/korvex/help"));
    EXPECT_EQ(ResourceFolderFor(Installed("bin"), "templates"),
              Installed("share/korvex/templates"));
}

TEST_F(Install, EveryHelpTopicOfTheProgramsHasItsInstalledPage) {
    const QStringList topics = TopicsNamedInTheSources();
    // The programs' windows, the report and print windows and the library dialog.
    EXPECT_GE(topics.size(), 15) << topics.join(' ').toStdString();
    const TScopedHelpFolder installed(Installed("share/korvex/help"));
    for (const QString& topic : topics) {
        const QString page = FindHelpFile(topic);
        EXPECT_TRUE(page.startsWith(Installed("share/korvex/help/"))) << topic.toStdString();
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << topic.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains("<h1>") && text.contains("</html>")) << topic.toStdString();
    }
}

// Each program shows its window, titled with its application title and the
// release: the same release for all six, in one form.
TEST_F(Install, EveryInstalledProgramShowsItsWindow) {
    const QRegularExpression titled(
        QStringLiteral("\nwindow title: (Korvex [A-Z][a-z]+(?: [A-Z][a-z]+)?) "
                       "(R\\d{4}\\.\\d{4}\\.\\d+)\n"));
    QStringList releases;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The Qt allocations that live until the end would count as leaks.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        const QString shot = test::TestHome() + '/' + program + ".png";
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setWorkingDirectory(test::TestHome());
        run.start(Installed("bin/" + program), {"--screenshot=" + shot});
        const bool finished = run.waitForFinished(60000);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        EXPECT_TRUE(finished);
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        const QImage image(shot);
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 100);
        const QRegularExpressionMatch title = titled.match(output);
        ASSERT_TRUE(title.hasMatch()) << output.toStdString();
        releases << title.captured(2);
    }
    releases.removeDuplicates();
    EXPECT_EQ(releases.size(), 1) << releases.join(", ").toStdString();
}

// scripts/package builds only in a folder of its own making: any other that
// exists, empty or not, a file or a link, is refused before anything is
// installed or built, and left as it was. The tools it would go on to (apt-get,
// cmake) are stand-ins that fail at once, so a folder taken by mistake ends
// the script quickly instead of building a package.
TEST(PackageScript, RefusesAFolderItDidNotMake) {
    const QString dir = test::FreshDir();
    const QString tools = dir + "/tools";
    QDir().mkpath(tools);
    for (const char* tool : {"dpkg-query", "apt-get", "sudo", "cmake", "cpack", "lintian"}) {
        QFile script(tools + '/' + tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"stand-in $0 ran\" >&2\nexit 99\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir().mkpath(dir + "/empty");
    QDir().mkpath(dir + "/full");
    QFile(dir + "/full/notes.txt").open(QIODevice::WriteOnly);
    QFile(dir + "/file").open(QIODevice::WriteOnly);
    QFile::link(dir + "/empty", dir + "/link");
    // A marker that is a link is no mark of the script's own.
    QDir().mkpath(dir + "/marked-by-link");
    QFile::link(dir + "/full/notes.txt", dir + "/marked-by-link/.korvex-package-build");
    for (const char* name : {"empty", "full", "file", "link", "marked-by-link"}) {
        SCOPED_TRACE(name);
        const QString folder = dir + '/' + name;
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVEX_PACKAGE_BUILD_DIR", folder);
        environment.insert("PATH", tools + ':' + environment.value("PATH"));
        run.setProcessEnvironment(environment);
        run.start("bash", {KORVEX_SOURCE_DIR "/scripts/package"});
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString error = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), 2) << error.toStdString();
        EXPECT_TRUE(error.contains(folder + " exists and was not made by this script"))
            << error.toStdString();
        EXPECT_FALSE(error.contains("stand-in")) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder) || QFileInfo(folder).isSymLink());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), before);
    }
}

} // namespace
} // namespace korvex
