#include "platform/shell/desktop/watched_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvex {

namespace {

// Changed on the application's thread only.
int gWatched = 0;

// How often the end of a program is looked for where the system gives no
// descriptor that tells it (kernels before Linux 5.3).
constexpr int kPollMs = 50;

// A descriptor that becomes readable when the child Pid has ended; -1 when
// the system has none.
int OpenPidFd(pid_t Pid) {
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, Pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    (void)Pid;
    return -1;
}

void CloseFd(int& Fd) {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

// One started program until its end has been told. It belongs to the
// application object, not to the asker: a window that goes while its viewer
// runs no longer hears of it, but the viewer's end is still collected.
class TWatchedProcess : public QObject {
public:
    TWatchedProcess(pid_t Pid, int Output, const TProcessStart& Start, QObject* Context,
                    TProcessEnded Ended)
        : QObject(QCoreApplication::instance()), FPid(Pid), FPidFd(OpenPidFd(Pid)), FOut(Output),
          FLimit(Start.OutputLimit), FContext(Context), FHasContext(Context != nullptr),
          FEnded(std::move(Ended)) {
        ++gWatched;
        if (FOut >= 0) {
            FOutNotifier = new QSocketNotifier(FOut, QSocketNotifier::Read, this);
            connect(FOutNotifier, &QSocketNotifier::activated, this, [this] { ReadOutput(); });
        }
        if (FPidFd >= 0) {
            FEndNotifier = new QSocketNotifier(FPidFd, QSocketNotifier::Read, this);
            connect(FEndNotifier, &QSocketNotifier::activated, this, [this] { CheckEnd(); });
        } else {
            FPoll = new QTimer(this);
            connect(FPoll, &QTimer::timeout, this, [this] { CheckEnd(); });
            FPoll->start(kPollMs);
        }
        if (Start.TimeLimitMs > 0) {
            FLimitTimer = new QTimer(this);
            FLimitTimer->setSingleShot(true);
            connect(FLimitTimer, &QTimer::timeout, this, [this] { Stop(); });
            FLimitTimer->start(Start.TimeLimitMs);
        }
    }

    // Only at the end of the program (or of its application object): the
    // program is left as it is, not waited for; one with a time limit (a
    // query, no viewer of the user's) is stopped.
    ~TWatchedProcess() override {
        if (FDone)
            return;
        --gWatched;
        if (FLimitTimer)
            ::kill(-FPid, SIGKILL);
        delete FEndNotifier;
        delete FOutNotifier;
        CloseFd(FPidFd);
        CloseFd(FOut);
    }

private:
    void Stop() {
        if (FDone)
            return;
        FTimedOut = true;
        // Its session: the tools' own children with it. Not yet collected, so
        // the number still names this child.
        ::kill(-FPid, SIGKILL);
        ::kill(FPid, SIGKILL);
    }

    // Reads what is there; at the end of the output the pipe is closed.
    void ReadOutput() {
        char buffer[4096];
        while (FOut >= 0) {
            const ssize_t n = ::read(FOut, buffer, sizeof buffer);
            if (n > 0) {
                const qsizetype room = FLimit - FOutput.size();
                if (room > 0)
                    FOutput.append(buffer, std::min<qsizetype>(room, n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // The end of the output, or a pipe that cannot be read.
            FOutNotifier->setEnabled(false);
            CloseFd(FOut);
        }
    }

    void CheckEnd() {
        if (FDone)
            return;
        int status = 0;
        pid_t ended = ::waitpid(FPid, &status, WNOHANG);
        while (ended < 0 && errno == EINTR)
            ended = ::waitpid(FPid, &status, WNOHANG);
        if (ended == 0)
            return;
        FDone = true;
        --gWatched;
        TProcessEnd end;
        end.TimedOut = FTimedOut;
        // Another collector of children (none in these programs) leaves the
        // status unknown: not a success.
        end.Exited = ended == FPid && WIFEXITED(status);
        end.ExitCode = end.Exited ? WEXITSTATUS(status) : -1;
        // Nothing fires again while the asker is told (its box may run an
        // event loop of its own).
        if (FEndNotifier)
            FEndNotifier->setEnabled(false);
        if (FPoll)
            FPoll->stop();
        if (FLimitTimer)
            FLimitTimer->stop();
        CloseFd(FPidFd);
        // What it wrote last is in the pipe; a child of its own that keeps the
        // pipe open does not hold the answer back.
        ReadOutput();
        if (FOutNotifier)
            FOutNotifier->setEnabled(false);
        CloseFd(FOut);
        end.Output = std::move(FOutput);
        TProcessEnded told = std::move(FEnded);
        deleteLater();
        if (told && (!FHasContext || FContext))
            told(end);
    }

    const pid_t FPid;
    int FPidFd;
    int FOut;
    const qsizetype FLimit;
    QByteArray FOutput;
    QPointer<QObject> FContext;
    const bool FHasContext;
    TProcessEnded FEnded;
    bool FTimedOut = false;
    bool FDone = false;
    QSocketNotifier* FEndNotifier = nullptr;
    QSocketNotifier* FOutNotifier = nullptr;
    QTimer* FPoll = nullptr;
    QTimer* FLimitTimer = nullptr;
};

// The parts of a posix_spawn call, freed however it ends.
struct TSpawnParts {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    TSpawnParts() {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~TSpawnParts() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnParts(const TSpawnParts&) = delete;
    TSpawnParts& operator=(const TSpawnParts&) = delete;
};

} // namespace

bool StartWatchedProcess(const TProcessStart& Start, QObject* Context, TProcessEnded Ended) {
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT(app && QThread::currentThread() == app->thread());
    // A program is named by its full path, as FindProgramOnPath finds it: a
    // bare name would be looked up in the working folder of the child.
    if (!app || QThread::currentThread() != app->thread() || !QDir::isAbsolutePath(Start.Program))
        return false;
    std::vector<QByteArray> words{QFile::encodeName(Start.Program)};
    for (const QString& argument : Start.Arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(Start.Folder);

    int output[2] = {-1, -1};
    if (Start.ReadOutput) {
        if (::pipe2(output, O_CLOEXEC) != 0)
            return false;
        ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    }
    TSpawnParts parts;
    posix_spawn_file_actions_addopen(&parts.Actions, 0, "/dev/null", O_RDONLY, 0);
    if (Start.ReadOutput)
        posix_spawn_file_actions_adddup2(&parts.Actions, output[1], 1);
    else
        posix_spawn_file_actions_addopen(&parts.Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&parts.Actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&parts.Actions, folder.constData());
    // No descriptor of this program (an instrument's port, a file being
    // written) reaches a viewer that may run for hours.
    posix_spawn_file_actions_addclosefrom_np(&parts.Actions, 3);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&parts.Attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&parts.Attributes, &all);
    posix_spawnattr_setflags(&parts.Attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, argv.front(), &parts.Actions, &parts.Attributes, argv.data(), environ);
    CloseFd(output[1]);
    if (failed != 0) {
        CloseFd(output[0]);
        return false;
    }
    new TWatchedProcess(pid, output[0], Start, Context, std::move(Ended));
    return true;
}

int WatchedProcessCount() {
    return gWatched;
}

} // namespace korvex
