#include "lib/files/output_folder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvex {

namespace {

TOutputStepHook& StepHook() {
    static TOutputStepHook hook;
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

void SetOutputStepHook(TOutputStepHook Hook) {
    StepHook() = std::move(Hook);
}

void OutputStep(TOutputStep Step, const QString& FileName) {
    if (const TOutputStepHook& hook = StepHook())
        hook(Step, FileName);
}

} // namespace korvex
