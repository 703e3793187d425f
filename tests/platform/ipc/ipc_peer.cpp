// A messaging endpoint in a process of its own, for the cross-process tests.
// Arguments: the value of its property "KorvexTestPeer" and its text. It prints
// its handle on one line, answers every message with Msg + WParam + LParam and
// ends on message 999.

#include "platform/ipc/ipc_endpoint.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    std::unique_ptr<korvex::ipc::TEndpoint> ep =
        korvex::ipc::TEndpoint::Create([](const korvex::ipc::TMessage& m) -> int64_t {
            if (m.Msg == 999)
                QCoreApplication::quit();
            return int64_t(m.Msg) + m.WParam + m.LParam;
        });
    if (!ep)
        return 1;
    ep->SetProperty(QStringLiteral("KorvexTestPeer"), args[1].toLongLong());
    ep->SetText(args[2]);
    QTextStream(stdout) << ep->Handle() << Qt::endl;
    return app.exec();
}
