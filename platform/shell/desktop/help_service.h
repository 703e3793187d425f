#pragma once

// The help of the programs: a topic such as "common/print/PrintSettings" is
// the page <help folder>/<topic>.html, each part of the topic matched without
// regard to letter case; it opens in the desktop's browser, through the shell
// launcher (platform/shell/desktop/launcher.h). Tests set a recording service.

#include "platform/shell/desktop/launcher.h"

#include <QString>
#include <QStringList>

namespace korvex {

// The folder of the help pages: the one set by SetHelpFolder, else
// ResourceFolder("help") (platform/shell/desktop/resource_folders.h).
QString HelpFolder();
void SetHelpFolder(const QString& Folder);

// The page of a topic ("/" or "\" between parts); empty when there is none or
// the topic is no plain relative name (empty parts, "." or "..").
QString FindHelpFile(const QString& Topic);

// What became of a topic asked for: shown (or handed on to the desktop), no
// page for it, or a page that no program of the desktop could show.
enum class THelpResult { Shown, NoPage, NoViewer };

class IHelpService {
public:
    virtual ~IHelpService() = default;
    // The answer known at once; a page handed on that no program showed after
    // all goes to Late (it stands for NoViewer).
    THelpResult ShowTopic(const QString& Topic, const TLateFailure& Late = {}) {
        return DoShowTopic(Topic, Late);
    }

protected:
    virtual THelpResult DoShowTopic(const QString& Topic, const TLateFailure& Late) = 0;
};

// Hands the page to the shell launcher as a document: without a program that
// opens web pages (or without the desktop's opener) the page is not shown.
class TDesktopHelpService : public IHelpService {
protected:
    THelpResult DoShowTopic(const QString& Topic, const TLateFailure& Late) override;
};

// Records the topics asked for and the page each resolves to (empty: none).
class TRecordingHelpService : public IHelpService {
public:
    struct TCall {
        QString Topic;
        QString File;
    };
    const QList<TCall>& Calls() const { return FCalls; }

protected:
    THelpResult DoShowTopic(const QString& Topic, const TLateFailure& Late) override;

private:
    QList<TCall> FCalls;
};

IHelpService& HelpService();
// Not owned; nullptr returns to the desktop service.
void SetHelpService(IHelpService* Service);

// HelpService().ShowTopic(Topic, Late).
THelpResult ShowHelpTopic(const QString& Topic, const TLateFailure& Late = {});

// The text of the box for a help page that no program of the desktop could show.
QString NoViewerText(const QString& Page);

// Makes a help service current for its lifetime (for tests).
class TScopedHelpService {
public:
    explicit TScopedHelpService(IHelpService& Service);
    ~TScopedHelpService();
    TScopedHelpService(const TScopedHelpService&) = delete;
    TScopedHelpService& operator=(const TScopedHelpService&) = delete;

private:
    IHelpService* FPrevious;
};

// Makes a help folder current for its lifetime (for tests), then restores the
// folder set before it.
class TScopedHelpFolder {
public:
    explicit TScopedHelpFolder(const QString& Folder);
    ~TScopedHelpFolder();
    TScopedHelpFolder(const TScopedHelpFolder&) = delete;
    TScopedHelpFolder& operator=(const TScopedHelpFolder&) = delete;

private:
    QString FPrevious;
};

} // namespace korvex
