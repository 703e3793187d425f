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
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

// The calling process works as the user Uid (effective user and group id
// Uid, no supplementary groups) while a TActAsUser lives, and is root again
// afterwards: for code that cannot run in a forked child (windows, Qt's
// threads). Active tells whether the change was made.
class TActAsUser {
public:
    explicit TActAsUser(uid_t Uid) {
        FGroups = ::getgroups(int(sizeof FGroupList / sizeof FGroupList[0]), FGroupList);
        FActive = FGroups >= 0 && ::setgroups(0, nullptr) == 0 &&
                  ::setresgid(gid_t(-1), Uid, gid_t(-1)) == 0 &&
                  ::setresuid(uid_t(-1), Uid, uid_t(-1)) == 0;
    }
    ~TActAsUser() {
        // Root first: only root may give back the group ids.
        if (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0 ||
            ::setresgid(gid_t(-1), 0, gid_t(-1)) != 0 ||
            ::setgroups(size_t(FGroups < 0 ? 0 : FGroups), FGroupList) != 0)
            std::abort();
    }
    TActAsUser(const TActAsUser&) = delete;
    TActAsUser& operator=(const TActAsUser&) = delete;
    bool Active() const { return FActive; }

private:
    gid_t FGroupList[256] = {};
    int FGroups = -1;
    bool FActive = false;
};

// Waits for the child Child to end, at most TimeoutMS (then it is killed):
// its exit status, or -1 when it was killed or did not end in time.
inline int WaitForChild(pid_t Child, int TimeoutMS) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMS);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(Child, &status, WNOHANG);
        if (done == Child)
            break;
        if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() > end) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const int status = WaitForChild(child, TimeoutMS);
    return status == 126 ? -1 : status;
}

// Body run as the user Uid in a child that stays alive, holding what Body
// opened, until Release (or the destructor): for a file that another user
// keeps open while the test's user works. Body returns 0 when it holds what it
// should; Ready tells whether it did. Every wait is bounded by TimeoutMS.
class THeldAsUser {
public:
    template <typename F>
    THeldAsUser(uid_t Uid, F Body, int TimeoutMS = 20000) : FTimeoutMS(TimeoutMS) {
        int ready[2], release[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        FChild = ::fork();
        if (FChild == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            if (!ChangeToUser(Uid))
                ::_exit(126);
            const int result = Body();
            const char c = result == 0 ? 'r' : 'f';
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(125);
            ::close(ready[1]);
            // Holds on until the test closes its end, or the limit runs out.
            struct pollfd p = {release[0], POLLIN, 0};
            ::poll(&p, 1, TimeoutMS);
            ::_exit(result);
        }
        ::close(ready[1]);
        ::close(release[0]);
        FRelease = release[1];
        if (FChild > 0) {
            struct pollfd p = {ready[0], POLLIN, 0};
            char c = 0;
            FReady = ::poll(&p, 1, TimeoutMS) == 1 && ::read(ready[0], &c, 1) == 1 && c == 'r';
        }
        ::close(ready[0]);
    }
    ~THeldAsUser() { Release(); }
    THeldAsUser(const THeldAsUser&) = delete;
    THeldAsUser& operator=(const THeldAsUser&) = delete;

    bool Ready() const { return FReady; }

    // Lets the child end; its exit status, or -1 when it did not end in time.
    int Release() {
        if (FRelease >= 0) {
            ::close(FRelease);
            FRelease = -1;
        }
        if (FChild <= 0)
            return -1;
        return WaitForChild(std::exchange(FChild, -1), FTimeoutMS);
    }

private:
    pid_t FChild = -1;
    int FRelease = -1;
    bool FReady = false;
    int FTimeoutMS;
};

} // namespace korvex::test
