#include "fuzz/fuzz_support.h"

#include "platform/dialogs/messages/message_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace korvex::fuzz {

namespace {

class TSilentMessages : public dialogs::IMessageService {
public:
    dialogs::TModalResult Show(const dialogs::TMessageRequest&) override {
        return dialogs::mrCancel;
    }
};

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The input is written anew for every run: in a memory file system where there
// is one, since on a disk each rewrite waits for the blocks to be freed, which
// made the writing most of a run's time.
QString WorkParent() {
    const QString memory = QStringLiteral("/dev/shm");
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? memory : QDir::tempPath();
}

struct TProcess {
    QTemporaryDir Dir{WorkParent() + QStringLiteral("/korvex-fuzz-XXXXXX")};
    TSilentMessages Messages;
    std::unique_ptr<QCoreApplication> App;
    int Argc = 1;
    char Name[16] = "korvex-fuzz";
    char* Argv[2] = {Name, nullptr};

    TProcess() {
        qInstallMessageHandler(DropMessage);
        const QByteArray home = QFile::encodeName(Dir.path());
        for (const char* sub : {"config", "data", "runtime"})
            QDir(Dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(Dir.path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv("HOME", home.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
        App = std::make_unique<QCoreApplication>(Argc, Argv);
        dialogs::SetDefaultMessageService(&Messages);
    }
    ~TProcess() { dialogs::SetDefaultMessageService(nullptr); }
};

TProcess& Process() {
    static TProcess process;
    return process;
}

// One unbuffered write of the whole file: no copy of the input and no buffer of
// a Qt file per run.
QString Write(const QString& Name, const char* Data, size_t Size) {
    const QString path = WorkDir() + '/' + Name;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < Size;) {
        const ssize_t n = ::write(fd, Data + done, Size - done);
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? size_t(n) : 0;
    }
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok)
        std::abort(); // the harness cannot work without its input file
    return path;
}

} // namespace

void Setup() {
    Process();
}

QByteArray Bytes(const uint8_t* Data, size_t Size) {
    return QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

QString WorkDir() {
    return Process().Dir.path();
}

QString WriteFile(const QString& Name, const QByteArray& Bytes) {
    return Write(Name, Bytes.constData(), size_t(Bytes.size()));
}

QString WriteInput(const uint8_t* Data, size_t Size, const QString& Ext) {
    return Write(QStringLiteral("input") + Ext, reinterpret_cast<const char*>(Data), Size);
}

} // namespace korvex::fuzz
