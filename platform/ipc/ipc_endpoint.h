#pragma once

// Messaging between the programs of one user, standing in for hidden windows,
// window properties and SendMessage/ReplyMessage.
//
// An endpoint is a Unix-domain socket in the user's private folder
// ($XDG_RUNTIME_DIR/korvex-ipc, mode 0700) with a file of integer properties and
// a text beside it. Other processes find an endpoint by a property value and send
// it (message, wParam, lParam); the sender waits for an integer reply or a time-out.
// Incoming messages are handled in the event loop of the thread that created the
// endpoint, and also while that thread waits for the reply to a send of its own
// (as a window thread does inside SendMessage), so two endpoints can send to each
// other without dead-locking. A handler may release its sender at once
// (ReplyMessage) and go on working. Connections from another user id are refused
// (peer credentials); the sender's handle in a message is checked against the
// peer's process id, so a handler can tell which endpoint really sent it.
// No object pointer is ever written to the property file or the wire.
//
// The bytes of a request are gathered as they arrive, without blocking the
// endpoint's thread: a peer that connects and sends nothing, or only part of a
// request, never delays the messages of others, and is dropped when its request
// is not complete within the endpoint's request time.
//
// When the private folder cannot be had (with XDG_RUNTIME_DIR unset, the fallback
// folder below the temporary folder may already exist as another user's folder),
// messaging is off; the reason goes to the log (qWarning) once per folder.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex::ipc {

// Handle of an endpoint: the owner's process id in the high bits and a serial
// number of the process in the low 24 bits; 0 is no endpoint.
using THandle = int64_t;

// Process id encoded in a handle.
int32_t HandleProcessId(THandle Handle);

// One incoming message as a handler sees it.
struct TMessage {
    uint32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
    // The handle the sender named as its own (0 for an anonymous send).
    THandle Sender = 0;
    // Credentials of the sending process (SO_PEERCRED; the own process for a
    // send inside one thread).
    int32_t PeerPid = 0;
    uint32_t PeerUid = 0;
};

// A request as it comes over the wire (48 bytes, little-endian): the endpoint it
// is for and the message (without the peer's credentials).
struct TRequest {
    THandle Target = 0;
    TMessage Message;
};

// False for bytes that are no message request of this version: another size,
// magic, version or kind.
bool DecodeRequest(const uint8_t* Bytes, size_t Size, TRequest& Request);

// True when the message came from the endpoint Expected: the sender named it,
// the peer process owns it and the peer runs under the own user id.
bool IsFromEndpoint(const TMessage& Message, THandle Expected);

// How long a receiver waits for the bytes of a request on a connection it accepted.
inline constexpr int DefaultRequestTimeMS = 2000;

class TEndpoint {
public:
    // The reply of a handler.
    using THandler = std::function<int64_t(const TMessage&)>;

    // A new endpoint of the calling thread; nullptr (with the reason in Error)
    // when the private folder or the socket cannot be made. A connection whose
    // request is not complete RequestTimeMS after it was accepted is dropped.
    static std::unique_ptr<TEndpoint> Create(THandler Handler, QString* Error = nullptr,
                                             int RequestTimeMS = DefaultRequestTimeMS);
    ~TEndpoint();
    TEndpoint(const TEndpoint&) = delete;
    TEndpoint& operator=(const TEndpoint&) = delete;

    THandle Handle() const { return FHandle; }

    // Integer properties, readable by every process of the user (GetProperty).
    bool SetProperty(const QString& Name, int64_t Value);
    bool RemoveProperty(const QString& Name);
    QStringList PropertyNames() const;
    void RemoveAllProperties();
    // The endpoint's text (a window's caption).
    bool SetText(const QString& Text);
    QString Text() const { return FText; }

    // Pointer-free state of the endpoint (handlers, properties) lives in the
    // implementation.
    struct TImpl;

private:
    TEndpoint() = default;
    bool WriteProperties();

    THandle FHandle = 0;
    QString FText;
    std::unique_ptr<TImpl> FImpl;
};

// The folder of the endpoints (made with mode 0700 when missing); empty when it
// cannot be made private: it is not a folder of the own user (a link, a file,
// another user's folder) or its mode cannot be set to 0700. The reason is
// written to the log once per folder.
QString EndpointFolder();

// Properties and text of any live endpoint of the user; false / empty when the
// endpoint or the property is missing.
bool GetProperty(THandle Handle, const QString& Name, int64_t& Value);
QString GetText(THandle Handle);
// True while the endpoint exists (its process is alive).
bool EndpointExists(THandle Handle);

// The live endpoints of the user, in the order of their handles. Entries left by
// a process that has ended are removed on the way.
QList<THandle> EnumEndpoints();
// The first endpoint (in the order of EnumEndpoints) whose property Name equals
// Value; 0 when none.
THandle FindEndpointByProperty(const QString& Name, int64_t Value);

inline constexpr int DefaultSendTimeoutMS = 5000;

struct TSendResult {
    // The receiver took the message and replied (early or at the end).
    bool Delivered = false;
    int64_t Reply = 0;
};

// Sends a message from the endpoint From (0: anonymous) to To and waits for the
// reply, at most TimeoutMS. While waiting, the calling thread handles messages
// for its own endpoints. A send to an endpoint of the calling thread calls its
// handler directly.
TSendResult SendMessage(THandle From, THandle To, uint32_t Msg, int64_t WParam, int64_t LParam,
                        int TimeoutMS = DefaultSendTimeoutMS);

// Inside a handler: releases the sender at once with Value; the handler's own
// return value is then not sent. False outside a handler or when already replied.
bool ReplyMessage(int64_t Value);
// True while the calling thread runs a handler.
bool InSendMessage();

} // namespace korvex::ipc
