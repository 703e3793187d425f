// Every file the suite writes goes through the one writer of lib/files, and
// every name it changes through lib/files too. This check reads the sources
// of every layer and fails for code outside lib/files that changes a file by
// name: QSaveFile, a QFile opened with a write mode, std::ofstream, fopen for
// writing, open/creat with O_CREAT, a picture or PDF written by Qt under a
// file name, QFile::copy; a move to the Trash, a rename, a removal, a folder
// made, an existing file opened for reading and writing (rewritten in
// place), its mode or owner set, a link made or a file cut, each by name.
// A short list of named places may do so on their own, each with its reason.

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace korvex {
namespace {

// A way of changing a file by name: its name, and the pattern that finds it
// in a line (comments left out). Where the way is a member call that other
// classes have too (a text's remove), OnlyOn names the classes of files it
// counts for: the object (the pattern's first group) must be declared as one
// of them in the source or its header. NotOn names classes that are no
// files (a buffer in memory is opened with a write mode too).
struct TWriteRule {
    const char* Name;
    QRegularExpression Pattern;
    const char* OnlyOn = nullptr;
    const char* NotOn = nullptr;
};

// A call without a comma between its outer parentheses: one argument.
#define KORVEX_ONE_ARGUMENT R"(\s*\((?:[^,()]|\((?:[^()]|\([^()]*\))*\))*\))"

const std::vector<TWriteRule>& WriteRules() {
    static const std::vector<TWriteRule> rules = {
        {"QSaveFile", QRegularExpression(R"(\bQSaveFile\b)")},
        {"std::ofstream", QRegularExpression(R"(\b(std::)?(o|)fstream\b)")},
        {"fopen for writing", QRegularExpression(R"(\bfopen\s*\([^;]*"[^"]*[wa+])")},
        {"O_CREAT", QRegularExpression(R"(\bO_CREAT\b|\bcreat\s*\()")},
        {"QFile write mode",
         QRegularExpression(R"((\w+)\s*(\.|->)\s*open\s*\(\s*(QIODevice|QFile|QFileDevice)::)"
                            R"((WriteOnly|ReadWrite|Append|Truncate|NewOnly))"),
         nullptr, "QBuffer"},
        {"picture saved by name", QRegularExpression(R"(\.save\s*\(\s*[^)&\s])")},
        {"Qt writer on a name",
         QRegularExpression(R"(\b(QImageWriter|QPdfWriter)\b(\s+\w+)?\s*[({]\s*[^&)}\s])")},
        {"printer output file", QRegularExpression(R"(\bsetOutputFileName\s*\()")},
        {"QFile::copy", QRegularExpression(R"(\bQFile::copy\s*\()")},
        {"moved to the Trash", QRegularExpression(R"(\bmoveToTrash\s*\()")},
        {"renamed by name",
         QRegularExpression(
             R"((?<![\w.>])(rename|renameat|renameat2)\s*\(|(\.|->)\s*rename\s*\()")},
        {"removed by name",
         QRegularExpression(
             R"((?<![\w.>])(unlink|unlinkat|rmdir|remove_all)\s*\(|)"
             R"(\bQ(File|Dir)::remove\s*\(|)"
             R"((\.|->)\s*(removeRecursively|rmdir|rmpath)\s*\(|)"
             R"(\bQ(File|Dir|TemporaryFile)\s*\([^;]*\)\s*\.\s*remove\s*\(|)"
             R"((?<![\w.>])(::|std::|std::filesystem::)?remove)" KORVEX_ONE_ARGUMENT)},
        {"file object removed", QRegularExpression(R"((\w+)\s*(\.|->)\s*remove\s*\()"),
         "QFile|QDir|QTemporaryFile|QSaveFile|QFileDevice"},
        {"folder made by name",
         QRegularExpression(
             R"(\bmkpath\s*\(|(?<![\w>])mkdir(at)?\s*\(|\bcreate_director(y|ies)\s*\()")},
        {"rewritten in place", QRegularExpression(R"(\bopen(at)?\s*\([^;]*\bO_(RDWR|WRONLY)\b)")},
        {"mode or owner set by name",
         QRegularExpression(R"((?<![\w.>])(chmod|chown|lchown|fchmodat|fchownat)\s*\(|)"
                            R"(\bsetPermissions\s*\(|\bstd::filesystem::permissions\s*\()")},
        {"link made by name",
         QRegularExpression(
             R"((?<![\w.>])(symlink|symlinkat|link|linkat)\s*\(|\bQFile::link\s*\()")},
        {"cut by name", QRegularExpression(R"((?<![\w.>])truncate\s*\()")},
    };
    return rules;
}

// The places that may change files by themselves, by path below the source
// root and rule, each with its reason. lib/files is the one writer.
struct TException {
    const char* Path; // a folder ending in "/", or a file
    const char* Rule; // nullptr: every rule
    const char* Why;
};
const TException kExceptions[] = {
    {"lib/files/", nullptr, "the one writer of files"},
    {"platform/ipc/ipc_endpoint.cpp", nullptr,
     "the endpoint's socket and properties in the user's private runtime folder, which "
     "private_folder.cpp checks"},
    {"platform/ipc/private_folder.cpp", "folder made by name",
     "the private runtime folder, made with mode 0700 and used only when it is a real folder of "
     "the user's own that nobody else may enter"},
    {"platform/printer/qt_printer_backend.cpp", "printer output file",
     "Qt's PDF writer drawing into the printer's own anonymous file; the program "
     "writes the document"},
    {"platform/printer/qt_printer_backend.cpp", "folder made by name",
     "the folder that the printed document is to be placed in, made before it is drawn so that a "
     "folder that cannot be made is told at once; the document itself is placed by the program "
     "through lib/files"},
    {"platform/instruments/", "rewritten in place",
     "the instruments' device files (serial ports, USBTMC, the parallel port), opened for their "
     "input and output; no data file"},
};

bool Excepted(const QString& Path, const char* Rule, std::set<const TException*>* Used = nullptr) {
    for (const TException& e : kExceptions) {
        const QString place = QString::fromLatin1(e.Path);
        const bool inPlace = place.endsWith('/') ? Path.startsWith(place) : Path == place;
        if (inPlace && (!e.Rule || qstrcmp(e.Rule, Rule) == 0)) {
            if (Used)
                Used->insert(&e);
            return true;
        }
    }
    return false;
}

// The line without its comments (string texts stay, so that fopen's mode is
// seen).
QString CodeOf(const QString& Line, bool& InBlockComment) {
    QString code;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (InBlockComment) {
            if (Line.mid(i, 2) == QLatin1String("*/")) {
                InBlockComment = false;
                ++i;
            }
            continue;
        }
        if (Line.mid(i, 2) == QLatin1String("//"))
            break;
        if (Line.mid(i, 2) == QLatin1String("/*")) {
            InBlockComment = true;
            ++i;
            continue;
        }
        code += Line[i];
    }
    return code;
}

// Whether the source Text or its header Companion declares Object as one of
// the classes Classes ("QFile|QDir").
bool DeclaredAs(const QString& Object, const char* Classes, const QString& Text,
                const QString& Companion) {
    const QRegularExpression declaration(
        QStringLiteral(R"(\b(%1)\s*[*&]?\s*%2\b)").arg(QLatin1String(Classes), Object));
    return Text.contains(declaration) || Companion.contains(declaration);
}

// The changes by name in one source text: "rule: line" for each. Used
// receives the exceptions that let a change pass.
QStringList WritesIn(const QString& Path, const QString& Text, const QString& Companion,
                     std::set<const TException*>* Used = nullptr) {
    QStringList found;
    bool inComment = false;
    const QStringList lines = Text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString code = CodeOf(lines[n], inComment);
        // Only lines with a word of some rule are matched (the scan stays fast).
        static const QRegularExpression words(QStringLiteral(
            "QSaveFile|fstream|fopen|creat|open|save|Writer|OutputFileName|copy|Trash|rename|"
            "remove|unlink|rmdir|rmpath|mkdir|mkpath|create_director|chmod|chown|Permissions|"
            "permissions|link|truncate"));
        if (!code.contains(words))
            continue;
        for (const TWriteRule& rule : WriteRules()) {
            const QRegularExpressionMatch match = rule.Pattern.match(code);
            if (!match.hasMatch())
                continue;
            if (rule.OnlyOn && !DeclaredAs(match.captured(1), rule.OnlyOn, Text, Companion))
                continue;
            if (rule.NotOn && DeclaredAs(match.captured(1), rule.NotOn, Text, Companion))
                continue;
            if (Excepted(Path, rule.Name, Used))
                continue;
            found << QStringLiteral("%1:%2: %3: %4")
                         .arg(Path)
                         .arg(n + 1)
                         .arg(QString::fromLatin1(rule.Name), lines[n].trimmed());
        }
    }
    return found;
}

QString ReadText(const QString& FileName) {
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(OneWriter, TheRulesSeeEveryWayOfWritingByName) {
    const struct {
        const char* Name;
        const char* Code;
        bool Found;
    } rows[] = {
        {"a save file", "QSaveFile file(Name);", true},
        {"a stream of the standard library", "std::ofstream out(name);", true},
        {"fopen for appending", "FILE* f = fopen(name, \"a\");", true},
        {"fopen for reading", "FILE* f = fopen(name, \"r\");", false},
        {"open with O_CREAT", "const int fd = ::open(name, O_WRONLY | O_CREAT, 0666);", true},
        {"a QFile opened for writing", "QFile file(Name);\nfile.open(QIODevice::WriteOnly);", true},
        {"a QFile opened through a pointer", "out->open(QFile::ReadWrite | QFile::Append);", true},
        {"a QFile opened for reading", "file.open(QIODevice::ReadOnly);", false},
        {"a QFile on a descriptor", "file.open(fd, QIODevice::WriteOnly);", false},
        {"a buffer in memory", "QBuffer buffer(&bytes);\nbuffer.open(QIODevice::WriteOnly);",
         false},
        {"a picture saved by name", "image.save(Path, \"PNG\");", true},
        {"a picture saved into a buffer", "image.save(&buffer, \"PNG\");", false},
        {"a painter's state", "painter.save();", false},
        {"a picture writer on a name", "QImageWriter writer(Name, \"png\");", true},
        {"a picture writer on a buffer", "QImageWriter writer(&buffer, \"png\");", false},
        {"a PDF writer on a name", "QPdfWriter pdf(FileName);", true},
        {"a printer's file", "printer.setOutputFileName(Name);", true},
        {"a copy", "QFile::copy(Source, Target);", true},
        {"a comment", "// QSaveFile would follow a link", false},
        {"a block comment", "/* std::ofstream */ int x = 0;", false},
        {"a move to the Trash", "QFile::moveToTrash(Path, &inTrash);", true},
        {"a rename through a folder", "QDir().rename(From, To);", true},
        {"a file renamed", "file.rename(NewName);", true},
        {"a rename of the system", "::rename(from, to);", true},
        {"a rename inside folders", "renameat2(dir, a, dir, b, RENAME_NOREPLACE);", true},
        {"a file removed", "QFile::remove(Name);", true},
        {"a file object removed", "QFile file(Name);\nfile.remove();", true},
        {"a file removed from a folder", "QDir dir(Folder);\ndir.remove(Name);", true},
        {"a file removed from a folder made on the spot", "QDir(Folder).remove(Name);", true},
        {"a tree removed", "QDir(Folder).removeRecursively();", true},
        {"an unlink", "::unlink(path.constData());", true},
        {"a remove of the C library", "::remove(QFile::encodeName(Name).constData());", true},
        {"a text's remove", "name.remove(0, 1);", false},
        {"a list's remove", "QStringList names;\nnames.remove(0);", false},
        {"the algorithm remove", "v.erase(std::remove(v.begin(), v.end(), x), v.end());", false},
        {"a folder made", "QDir().mkpath(Folder);", true},
        {"a folder made by the system", "::mkdir(path, 0700);", true},
        {"folders made by the standard library",
         "std::filesystem::create_directories(path, error);", true},
        {"an existing file opened to be rewritten", "::open(name, O_RDWR | O_CLOEXEC);", true},
        {"an existing file opened for writing", "::openat(dir, name, O_WRONLY);", true},
        {"a file opened for reading", "::open(name, O_RDONLY | O_CLOEXEC);", false},
        {"a mode set by name", "::chmod(path, 0600);", true},
        {"a mode set on a descriptor", "::fchmod(fd, 0600);", false},
        {"an owner set by name", "chown(path, uid, gid);", true},
        {"permissions of a file object", "f.setPermissions(QFile::ReadOwner);", true},
        {"a link made", "::symlink(target, name);", true},
        {"a link made by Qt", "QFile::link(Target, Name);", true},
        {"a file cut by name", "::truncate(path, 0);", true},
        {"a file cut through its descriptor", "::ftruncate(fd, 0);", false},
        {"a text cut", "name.truncate(dot);", false},
        {"the file layer's own operations", "RenameNoReplace(From, To); MoveToTrash(P, why);",
         false},
    };
    for (const auto& row : rows) {
        const QStringList found =
            WritesIn(QStringLiteral("apps/example.cpp"), QString::fromLatin1(row.Code), QString());
        EXPECT_EQ(!found.isEmpty(), row.Found)
            << row.Name << ": " << found.join('\n').toStdString();
    }
    EXPECT_TRUE(WritesIn(QStringLiteral("lib/files/file.cpp"), "QSaveFile f(Name);", {}).isEmpty())
        << "the one writer itself";
    EXPECT_FALSE(WritesIn(QStringLiteral("platform/printer/qt_printer_backend.cpp"),
                          "std::ofstream f(n);", {})
                     .isEmpty())
        << "an exception holds for its rule only";
}

TEST(OneWriter, NoCodeOutsideTheFileLayerWritesAFileByName) {
    QStringList found;
    std::set<const TException*> used;
    int files = 0;
    for (const char* layer :
         {"platform", "lib", "diagram", "report", "processing", "tra", "apps", "resources"}) {
        QDirIterator it(QStringLiteral(KORVEX_SOURCE_DIR "/") + layer, {"*.cpp", "*.h"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            const QString path = name.mid(qsizetype(sizeof KORVEX_SOURCE_DIR));
            const QFileInfo info(name);
            const QString companion =
                info.suffix() == QLatin1String("cpp")
                    ? ReadText(info.path() + '/' + info.completeBaseName() + ".h")
                    : QString();
            found << WritesIn(path, ReadText(name), companion, &used);
            ++files;
        }
    }
    EXPECT_GT(files, 500) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << "change files through lib/files (file_utils.h, "
                                    "file_names.h, trash.h, in_place.h) instead:\n"
                                 << found.join('\n').toStdString();
    // Every exception is still needed: a place that no longer needs one loses it.
    for (const TException& e : kExceptions)
        EXPECT_TRUE(used.count(&e) != 0)
            << e.Path << " (" << (e.Rule ? e.Rule : "every rule") << ") is excepted for nothing";
}

} // namespace
} // namespace korvex
