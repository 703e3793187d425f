#include "fuzz/fuzz_support.h"

#include "platform/dialogs/message_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace korvex::fuzz {

namespace {

class TSilentMessages : public dialogs::IMessageService {
public:
    dialogs::TModalResult Show(const dialogs::TMessageRequest&) override {
        return dialogs::mrCancel;
    }
};

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

struct TProcess {
    QTemporaryDir Dir{QDir::tempPath() + QStringLiteral("/korvex-fuzz-XXXXXX")};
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
    const QString path = WorkDir() + '/' + Name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        std::abort(); // the harness cannot work without its input file
    return path;
}

QString WriteInput(const uint8_t* Data, size_t Size, const QString& Ext) {
    return WriteFile(QStringLiteral("input") + Ext, Bytes(Data, Size));
}

} // namespace korvex::fuzz
