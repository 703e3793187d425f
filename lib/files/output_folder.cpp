#include "lib/files/output_folder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace korvex {

namespace {

// The hook, which a writer on any thread may read while a test sets it.
struct TStepHook {
    std::mutex Lock; // protects Hook
    TOutputStepHook Hook;
};

TStepHook& StepHook() {
    static TStepHook hook;
    return hook;
}

} // namespace

TOutputFolder::TOutputFolder(int AHandle, const QByteArray& AName, const QString& AFileName)
    : FHandle(AHandle), FName(AName), FFileName(AFileName) {}

TOutputFolder::~TOutputFolder() {
    ::close(FHandle);
}

std::shared_ptr<const TOutputFolder> TOutputFolder::Open(const QString& FileName, int& Error) {
    const QByteArray path = QFile::encodeName(FileName);
    if (path.isEmpty()) {
        Error = ENOENT;
        return nullptr;
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        Error = EISDIR;
        return nullptr;
    }
    // "/name" lies in the root folder; a name without a slash in the current one.
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : path.left(slash);
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Error = errno;
        return nullptr;
    }
    Error = 0;
    return std::shared_ptr<const TOutputFolder>(new TOutputFolder(fd, name, FileName));
}

bool FolderHolds(int Folder, const QByteArray& Name, const struct stat& Own) {
    struct stat st {};
    return ::fstatat(Folder, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           st.st_dev == Own.st_dev && st.st_ino == Own.st_ino;
}

void SetOutputStepHook(TOutputStepHook Hook) {
    TStepHook& hook = StepHook();
    std::scoped_lock lock(hook.Lock);
    hook.Hook = std::move(Hook);
}

void OutputStep(TOutputStep Step, const QString& FileName) {
    TOutputStepHook call;
    {
        TStepHook& hook = StepHook();
        std::scoped_lock lock(hook.Lock);
        call = hook.Hook;
    }
    // Called outside the lock: the hook may write files itself.
    if (call)
        call(Step, FileName);
}

} // namespace korvex
