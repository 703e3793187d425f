#include "tests/support/shellfake/shell_fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex::test {

void WriteScript(const QString& Path, const QByteArray& Body) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(Path));
    file.write("#!/bin/sh\n" + Body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString FakeXdgMime(const QString& Folder, const QList<QPair<QString, QString>>& Answers,
                    const QString& Log) {
    QDir().mkpath(Folder);
    QByteArray body;
    if (!Log.isEmpty())
        body += "for a in \"$@\"; do printf '%s|' \"$a\"; done >> '" + Log.toUtf8() +
                "'\necho >> '" + Log.toUtf8() + "'\n";
    body += "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 1\ncase \"$3\" in\n";
    for (const auto& [type, entry] : Answers)
        body += "  '" + type.toUtf8() + "') echo '" + entry.toUtf8() + "' ;;\n";
    body += "esac\nexit 0\n";
    WriteScript(Folder + "/xdg-mime", body);
    return Folder;
}

QString WriteDocument(const QString& Path, const QByteArray& Content) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Content) != Content.size())
        qFatal("cannot write %s", qPrintable(Path));
    return Path;
}

QString FakeXdgOpen(const QString& Folder, int ExitCode, const QString& Log) {
    QDir().mkpath(Folder);
    WriteScript(Folder + "/xdg-open", "printf '%s\\n' \"$@\" >> '" + Log.toUtf8() + "'\nexit " +
                                          QByteArray::number(ExitCode) + "\n");
    return Folder;
}

QString WriteDesktopEntry(const QString& Id, const QByteArray& Content) {
    return WriteDocument(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/" + Id, Content);
}

TScopedPath::TScopedPath(const QStringList& Folders) : FSaved(qgetenv("PATH")) {
    // The fake tools are shell scripts: /bin/sh is found by its full path.
    qputenv("PATH", Folders.join(QDir::listSeparator()).toLocal8Bit());
}

TScopedPath::~TScopedPath() {
    qputenv("PATH", FSaved);
}

TScopedCurrentFolder::TScopedCurrentFolder(const QString& Folder) : FSaved(QDir::currentPath()) {
    QDir::setCurrent(Folder);
}

TScopedCurrentFolder::~TScopedCurrentFolder() {
    QDir::setCurrent(FSaved);
}

TDesktopLauncher::THooks TRecordedDesktop::Hooks() {
    TDesktopLauncher::THooks hooks;
    hooks.OpenUrl = [this](const QUrl& Url, const TLateFailure& Late) {
        Opened << Url;
        Lates << Late;
        return OpenAnswer;
    };
    hooks.Start = [this](const QString& Program, const QStringList& Arguments,
                         const QString& Folder, const TLateFailure& Late) {
        Started << (QStringList{Program} + Arguments + QStringList{Folder});
        Lates << Late;
        return true;
    };
    return hooks;
}

} // namespace korvex::test
