#pragma once

// The launcher: opens documents, folders and links with the desktop's handler
// and starts programs, always with an argument list (never a command string
// for a shell), and answers with the codes of the Windows shell: a value above
// 32 is success, 2 file not found, 3 path not found, 5 access denied,
// 31 no program associated with the document.
//
// The answer is given at once, without waiting for any program: what the
// launcher can tell by itself (a missing file, a program that cannot start)
// is its code; a request that went on to the desktop is a success for now,
// and a failure that shows only later (the desktop names no program for the
// file, the opener found none, the viewer or editor ended with a failure
// status, however late) goes to the request's TLateFailure.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QObject;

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

// Where a failure that shows after Execute has answered is told: Failed with
// the launcher's code (SE_ERR_NOASSOC: nothing showed the file), once, in the
// window thread's event loop, and never once Context (when not null) has gone.
// Copies tell the same asker, still only once. An empty one tells no one.
class TLateFailure {
public:
    TLateFailure() = default;
    TLateFailure(QObject* Context, std::function<void(int Code)> Failed);
    void Tell(int Code) const;

private:
    struct TState;
    std::shared_ptr<TState> FState;
};

class IShellLauncher {
public:
    virtual ~IShellLauncher() = default;
    // The answer known at once (above 32: done, or handed on to the desktop);
    // a later failure goes to Late.
    int Execute(const TShellRequest& Request, const TLateFailure& Late = {}) {
        return DoExecute(Request, Late);
    }

protected:
    virtual int DoExecute(const TShellRequest& Request, const TLateFailure& Late) = 0;
};

// Opens documents, folders and links with the desktop's opener xdg-open
// (found on the search path as every program is; without it nothing opens
// them: SE_ERR_NOASSOC) and starts programs, each as a
// viewer (StartViewer) that is never waited for. A name without a folder is a
// program on the search path; a file with a folder is started only when it is
// a program (executable and of a program's type), any other file is a
// document and goes to the opener, unless the desktop says that no program
// opens its own type (asked without waiting, then the document goes on). A
// viewer that ends with a failure status, however late, means that nothing
// showed the file: SE_ERR_NOASSOC to the request's TLateFailure.
class TDesktopLauncher : public IShellLauncher {
public:
    // What the launcher hands over to the desktop; tests record them. Each
    // answers whether it could start, and tells a later failure to Late.
    // Empty members are xdg-open through StartViewer (false when it is
    // missing) and StartViewer.
    struct THooks {
        std::function<bool(const QUrl& Url, const TLateFailure& Late)> OpenUrl;
        std::function<bool(const QString& Program, const QStringList& Arguments,
                           const QString& Folder, const TLateFailure& Late)>
            Start;
    };

    TDesktopLauncher();
    explicit TDesktopLauncher(THooks Hooks);

protected:
    int DoExecute(const TShellRequest& Request, const TLateFailure& Late) override;

private:
    // Starts Program: SE_OK, SE_ERR_NOASSOC when the opener could not start,
    // SE_ERR_ACCESSDENIED when another program could not start.
    int Start(const QString& Program, const QStringList& Arguments, const QString& Folder,
              const TLateFailure& Late) const;
    // Hands the readable document File to the opener once the desktop has
    // said whether a program opens its type.
    int OpenDocument(const QString& File, const TLateFailure& Late) const;

    // Shared with the requests that wait for the desktop's answer, which hold
    // it weakly: one that outlives its launcher is dropped.
    std::shared_ptr<const THooks> FHooks;
};

// The launcher in use: the one set by SetShellLauncher, else a TDesktopLauncher.
IShellLauncher& ShellLauncher();
// Not owned; nullptr returns to the desktop launcher.
void SetShellLauncher(IShellLauncher* Launcher);

// The system's text for a shell error code.
QString ShellErrorText(int Code);

// A launcher for tests: records every request and answers from a queue
// (SE_OK when the queue is empty, unless another default is set); FailLate
// tells a recorded request a failure that showed later.
class TRecordingLauncher : public IShellLauncher {
public:
    void Push(int Answer) { FAnswers.push_back(Answer); }
    void SetDefaultAnswer(int Answer) { FDefault = Answer; }
    const QList<TShellRequest>& Requests() const { return FRequests; }
    void FailLate(qsizetype Index, int Code) const { FLate.at(Index).Tell(Code); }

protected:
    int DoExecute(const TShellRequest& Request, const TLateFailure& Late) override;

private:
    QList<TShellRequest> FRequests;
    QList<TLateFailure> FLate;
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
