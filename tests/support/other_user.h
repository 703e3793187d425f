#pragma once

// Another user on the same machine, for tests that run as root: RunAsUser
// forks, gives the child the user and group id Uid (no supplementary groups,
// no capabilities left) and returns the exit status of Body run there, or -1
// when the child could not become that user, was killed or did not end within
// TimeoutMS. The ids need no account: the kernel checks numbers only.

#include <QDir>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <grp.h>
#include <thread>
#include <unistd.h>

namespace korvex::test {

// Two user ids of nobody's accounts, below the "nobody" id.
constexpr uid_t kFirstUser = 64001;
constexpr uid_t kSecondUser = 64002;

// A folder like the system's temporary folder (world-writable, sticky bit)
// that every user can reach, removed with everything in it at the end.
class TSharedFolder {
public:
    TSharedFolder() {
        char name[] = "/tmp/korvex-shared-XXXXXX";
        if (::mkdtemp(name) && ::chmod(name, 01777) == 0)
            FPath = QString::fromLocal8Bit(name);
    }
    ~TSharedFolder() {
        if (!FPath.isEmpty())
            QDir(FPath).removeRecursively();
    }
    TSharedFolder(const TSharedFolder&) = delete;
    TSharedFolder& operator=(const TSharedFolder&) = delete;
    const QString& Path() const { return FPath; }

private:
    QString FPath;
};

// Gives the calling process the user and group id Uid, with no supplementary
// groups. False when the system refuses.
inline bool ChangeToUser(uid_t Uid) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Uid, Uid, Uid) == 0 &&
           ::setresuid(Uid, Uid, Uid) == 0;
}

inline bool CanChangeUser() {
    return ::geteuid() == 0;
}

template <typename F> int RunAsUser(uid_t Uid, F Body, int TimeoutMS = 20000) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (!ChangeToUser(Uid))
            ::_exit(126);
        ::_exit(Body());
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMS);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 126)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace korvex::test
