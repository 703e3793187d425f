// The gathering of requests from the socket of a messaging endpoint: the input
// is sent over a real connection in pieces (the first byte gives their size),
// the endpoint's event loop takes each piece as it arrives, and the connection
// is closed at the end, whatever the endpoint has made of it: whole requests
// served and replied to, a part of one, or bytes that are no request. A request
// whose target field is 0 is addressed to the live endpoint, so that the seeds
// reach its handler.

#include "fuzz/fuzz_support.h"
#include "platform/ipc/ipc_endpoint.h"
#include "platform/rtl/binary.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvex;

namespace {

// One endpoint for the process; its handler answers every message with its
// parameter.
ipc::TEndpoint* Endpoint() {
    static const std::unique_ptr<ipc::TEndpoint> endpoint =
        ipc::TEndpoint::Create([](const ipc::TMessage& Message) { return Message.WParam; });
    return endpoint.get();
}

int Connect(ipc::THandle Handle) {
    const QByteArray path = QFile::encodeName(
        ipc::EndpointFolder() + '/' +
        QString::number(quint64(Handle), 16).rightJustified(16, QLatin1Char('0')) +
        QStringLiteral(".sock"));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path))
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    ipc::TEndpoint* endpoint = Endpoint();
    if (!endpoint || Size == 0)
        return 0;
    const int fd = Connect(endpoint->Handle());
    if (fd < 0)
        return 0;
    std::vector<uint8_t> bytes(Data + 1, Data + Size);
    for (size_t at = 0; at + 16 <= bytes.size(); at += 48)
        if (std::all_of(bytes.begin() + long(at + 8), bytes.begin() + long(at + 16),
                        [](uint8_t b) { return b == 0; }))
            rtl::PutI64(bytes.data() + at + 8, endpoint->Handle());
    const size_t piece = size_t(Data[0] % 64) + 1;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        (void)::send(fd, bytes.data() + at, std::min(piece, bytes.size() - at),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
        QCoreApplication::processEvents();
    }
    ::shutdown(fd, SHUT_WR);
    // A bounded number of turns: each takes what has arrived; a served request
    // is replied to at once.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    uint8_t reply[64];
    while (::recv(fd, reply, sizeof(reply), MSG_DONTWAIT) > 0) {
    }
    ::close(fd);
    QCoreApplication::processEvents();
    return 0;
}
