#pragma once

// A full disk for one process: while a TFileSizeLimit lives, a write that would
// reach beyond ABytes of a file fails with EFBIG ("File too large"), as a write
// to a full disk fails with ENOSPC. The signal that the system sends with it is
// ignored for that time.

#include <sys/resource.h>

#include <csignal>

namespace korvex::test {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t ABytes) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = ABytes;
        FActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_DFL;
    bool FActive = false;
};

} // namespace korvex::test
