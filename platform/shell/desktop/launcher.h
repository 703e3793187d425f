#pragma once

// The launcher: opens documents, folders and links with the desktop's handler
// and starts programs, always with an argument list (never a command string
// for a shell), and answers with the codes of the Windows shell: a value above
// 32 is success, 2 file not found, 3 path not found, 5 access denied,
// 31 no program associated with the document.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

namespace korvex {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;
// The success code the launcher answers.
constexpr int SE_OK = 42;

struct TShellRequest {
    QString Operation; // "open" (empty means "open")
    QString FileName;  // a document, folder, program or link ("mailto:", "http://")
    int ShowCommand = SW_SHOWNORMAL;
    QString Folder; // working folder of a started program
    QStringList Arguments;
};

class IShellLauncher {
public:
    virtual ~IShellLauncher() = default;
    virtual int Execute(const TShellRequest& Request) = 0;
};

// Opens documents, folders and links through QDesktopServices and starts
// programs through QProcess. A name without a folder is a program on the search
// path; a file with a folder is started only when it is a program (executable
// and of a program's type), any other file is a document and goes to the
// desktop's opener, once the desktop says that a program opens its own type.
// The opener xdg-open, whether it opens a document or is started by name, is
// waited for a short time (RunViewer): when it ends with a failure, nothing
// showed the file and the answer is SE_ERR_NOASSOC.
class TDesktopLauncher : public IShellLauncher {
public:
    // What the launcher hands over to the desktop; tests record them. Empty
    // members are xdg-open through RunViewer (QDesktopServices::openUrl when
    // it is missing) and QProcess::startDetached (RunViewer for xdg-open).
    struct THooks {
        std::function<bool(const QUrl& Url)> OpenUrl;
        std::function<bool(const QString& Program, const QStringList& Arguments,
                           const QString& Folder)>
            Start;
    };

    TDesktopLauncher();
    explicit TDesktopLauncher(THooks Hooks);
    int Execute(const TShellRequest& Request) override;

private:
    // Starts Program: SE_OK, SE_ERR_NOASSOC when the opener ran and no program
    // took the file, SE_ERR_ACCESSDENIED when another program could not start.
    int Start(const QString& Program, const QStringList& Arguments, const QString& Folder) const;

    THooks FHooks;
};

// The launcher in use: the one set by SetShellLauncher, else a TDesktopLauncher.
IShellLauncher& ShellLauncher();
// Not owned; nullptr returns to the desktop launcher.
void SetShellLauncher(IShellLauncher* Launcher);

// The system's text for a shell error code.
QString ShellErrorText(int Code);

// A launcher for tests: records every request and answers from a queue
// (SE_OK when the queue is empty, unless another default is set).
class TRecordingLauncher : public IShellLauncher {
public:
    int Execute(const TShellRequest& Request) override;
    void Push(int Answer) { FAnswers.push_back(Answer); }
    void SetDefaultAnswer(int Answer) { FDefault = Answer; }
    const QList<TShellRequest>& Requests() const { return FRequests; }

private:
    QList<TShellRequest> FRequests;
    std::deque<int> FAnswers;
    int FDefault = SE_OK;
};

// Makes a launcher current for its lifetime (for tests).
class TScopedShellLauncher {
public:
    explicit TScopedShellLauncher(IShellLauncher& Launcher);
    ~TScopedShellLauncher();
    TScopedShellLauncher(const TScopedShellLauncher&) = delete;
    TScopedShellLauncher& operator=(const TScopedShellLauncher&) = delete;

private:
    IShellLauncher* FPrevious;
};

} // namespace korvex
