#pragma once

// Fakes of the desktop for the shell tests.

#include "platform/shell/desktop/launcher.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace korvex::test {

// Writes an executable shell script ("#!/bin/sh" and Body).
void WriteScript(const QString& Path, const QByteArray& Body);

// Writes a fake "xdg-mime" into Folder: "xdg-mime query default <type>" prints
// the desktop entry of the type from Answers (nothing for other types) and
// exits 0; with Log, every call appends its arguments, each followed by "|",
// as one line. Returns Folder.
QString FakeXdgMime(const QString& Folder, const QList<QPair<QString, QString>>& Answers,
                    const QString& Log = {});

// Writes the document Path with Content, making its folder; returns Path.
QString WriteDocument(const QString& Path, const QByteArray& Content);

// Writes a stand-in "xdg-open" into Folder that appends its arguments, one a
// line, to Log and ends with ExitCode (3 is xdg-open's "no method available").
// Returns Folder.
QString FakeXdgOpen(const QString& Folder, int ExitCode, const QString& Log);

// Writes the desktop entry Id (such as "vim.desktop") with Content into the
// applications folder of $XDG_DATA_HOME; returns its path.
QString WriteDesktopEntry(const QString& Id, const QByteArray& Content);

// Sets $PATH to Folders for its lifetime.
class TScopedPath {
public:
    explicit TScopedPath(const QStringList& Folders);
    ~TScopedPath();
    TScopedPath(const TScopedPath&) = delete;
    TScopedPath& operator=(const TScopedPath&) = delete;

private:
    QByteArray FSaved;
};

// Makes Folder the current folder for its lifetime.
class TScopedCurrentFolder {
public:
    explicit TScopedCurrentFolder(const QString& Folder);
    ~TScopedCurrentFolder();
    TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
    TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
    QString FSaved;
};

// Records what a TDesktopLauncher hands to the desktop, answering True to a
// start and OpenAnswer to an opened document or link.
struct TRecordedDesktop {
    // False answers as the desktop's opener does when it is missing.
    bool OpenAnswer = true;
    QList<QUrl> Opened;
    // Program, arguments and working folder of each start.
    QList<QStringList> Started;
    // Where each hand-over tells a later failure, in the order handed over.
    QList<TLateFailure> Lates;
    TDesktopLauncher::THooks Hooks();
};

} // namespace korvex::test
