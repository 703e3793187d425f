// Every file the suite writes goes through the one writer of lib/files. This
// check reads the sources of every layer and fails for code outside
// lib/files that opens a file for writing by name: QSaveFile, a QFile opened
// with a write mode, std::ofstream, fopen for writing, open/creat with
// O_CREAT, a picture or PDF written by Qt under a file name, QFile::copy.
// A short list of named places may write on their own, each with its reason.

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace korvex {
namespace {

// A way of writing a file by name: its name, and the pattern that finds it
// in a line (comments and string texts left out).
struct TWriteRule {
    const char* Name;
    QRegularExpression Pattern;
};

const std::vector<TWriteRule>& WriteRules() {
    static const std::vector<TWriteRule> rules = {
        {"QSaveFile", QRegularExpression(R"(\bQSaveFile\b)")},
        {"std::ofstream", QRegularExpression(R"(\b(std::)?(o|)fstream\b)")},
        {"fopen for writing", QRegularExpression(R"(\bfopen\s*\([^;]*"[^"]*[wa+])")},
        {"O_CREAT", QRegularExpression(R"(\bO_CREAT\b|\bcreat\s*\()")},
        {"QFile write mode",
         QRegularExpression(R"((\w+)\s*(\.|->)\s*open\s*\(\s*(QIODevice|QFile|QFileDevice)::)"
                            R"((WriteOnly|ReadWrite|Append|Truncate|NewOnly))")},
        {"picture saved by name", QRegularExpression(R"(\.save\s*\(\s*[^)&\s])")},
        {"Qt writer on a name",
         QRegularExpression(R"(\b(QImageWriter|QPdfWriter)\b(\s+\w+)?\s*[({]\s*[^&)}\s])")},
        {"printer output file", QRegularExpression(R"(\bsetOutputFileName\s*\()")},
        {"QFile::copy", QRegularExpression(R"(\bQFile::copy\s*\()")},
    };
    return rules;
}

// The places that may write by themselves, by path below the source root and
// rule. lib/files is the one writer; the settings keep their own locked save
// in the user's private folders.
struct TException {
    const char* Path; // a folder ending in "/", or a file
    const char* Rule; // nullptr: every rule
    const char* Why;
};
const TException kExceptions[] = {
    {"lib/files/", nullptr, "the one writer of files"},
    {"platform/registry/lockedfile/locked_file.cpp", nullptr,
     "settings and INI files in the user's private config folder, saved under their lock"},
    {"platform/ipc/ipc_endpoint.cpp", nullptr,
     "the endpoint's properties in the user's private runtime folder"},
    {"platform/printer/qt_printer_backend.cpp", "printer output file",
     "Qt's PDF writer drawing into the printer's own anonymous file; the program "
     "writes the document"},
};

bool Excepted(const QString& Path, const char* Rule) {
    for (const TException& e : kExceptions) {
        const QString place = QString::fromLatin1(e.Path);
        const bool inPlace = place.endsWith('/') ? Path.startsWith(place) : Path == place;
        if (inPlace && (!e.Rule || qstrcmp(e.Rule, Rule) == 0))
            return true;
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

// The writes by name in one source text: "rule: line" for each.
QStringList WritesIn(const QString& Path, const QString& Text, const QString& Companion) {
    QStringList found;
    bool inComment = false;
    const QStringList lines = Text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString code = CodeOf(lines[n], inComment);
        // Only lines with a word of some rule are matched (the scan stays fast).
        static const QRegularExpression words(
            QStringLiteral("QSaveFile|fstream|fopen|creat|open|save|Writer|OutputFileName|copy"));
        if (!code.contains(words))
            continue;
        for (const TWriteRule& rule : WriteRules()) {
            const QRegularExpressionMatch match = rule.Pattern.match(code);
            if (!match.hasMatch() || Excepted(Path, rule.Name))
                continue;
            // A buffer in memory is opened with a write mode too: no file.
            if (qstrcmp(rule.Name, "QFile write mode") == 0) {
                const QRegularExpression buffer(
                    QStringLiteral(R"(\bQBuffer\s*\*?\s*%1\b)").arg(match.captured(1)));
                if (Text.contains(buffer) || Companion.contains(buffer))
                    continue;
            }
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
            found << WritesIn(path, ReadText(name), companion);
            ++files;
        }
    }
    EXPECT_GT(files, 500) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << "write through lib/files (file_utils.h) instead:\n"
                                 << found.join('\n').toStdString();
}

} // namespace
} // namespace korvex
