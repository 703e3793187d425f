#pragma once

// Identities, states and message numbers of the messaging with the acquisition
// program's message scheduler.

#include <QString>

#include <cstdint>

namespace korvex {

enum TMessagerID : uint8_t {
    mid_Undefined,
    mid_Scheduler,
    mid_PRISender,
    mid_TRASender,
    mid_TRFSender,
    mid_PRIReceiver,
    mid_TRAReceiver,
    mid_TRFReceiver,
    mid_AcqClient
};
inline constexpr int MessagerIDCount = 9;

// "Undefined", "Scheduler", "S-PRI", ..., "AcqClient"; empty out of range.
QString MessagerIDText(TMessagerID ID);

enum TSenderStatus : uint8_t {
    ssUndefined,
    ssInvalid,
    ssRestarted,
    ssResumed,
    ssRunning,
    ssSuspended
};
inline constexpr int SenderStatusCount = 6;

// "[checking]", "[creating file]", "[restarted]", "[resumed]", "[running]",
// "[suspended]"; empty out of range.
QString SenderStatusText(TSenderStatus Status);

// Message numbers (above the platform's first user message, 0x400).
namespace msg {
inline constexpr uint32_t Register = 1025;
inline constexpr uint32_t Acknowledge = 1026; // every positive reply
inline constexpr uint32_t Unregister = 1027;
inline constexpr uint32_t ConnectNow = 1028;
inline constexpr uint32_t Disconnect = 1029;
inline constexpr uint32_t Ping = 1030;
inline constexpr uint32_t FileInvalid = 1035;
inline constexpr uint32_t Restarted = 1036;
inline constexpr uint32_t Resumed = 1037;
inline constexpr uint32_t Suspended = 1038;
inline constexpr uint32_t PRIRunning = 1040;
inline constexpr uint32_t TRARunning = 1041;
inline constexpr uint32_t StatusRequest = 1044;
// The messages a messager dispatches to its handlers; all others get the
// platform's default reply.
inline constexpr uint32_t First = 1025;
inline constexpr uint32_t Last = 1174;
} // namespace msg

// Values of the property "KorvexWinID".
inline constexpr int64_t WinIDMessager = 0;
inline constexpr int64_t WinIDScheduler = 1; // ord(mid_Scheduler)
inline constexpr int64_t WinIDReceiver = 20;
inline constexpr int64_t WinIDPRIReceiver = 21;
inline constexpr int64_t WinIDTRAReceiver = 22;

// The messaging version of this side; the low 16 bits of the scheduler's
// "KorvexVersionID" must equal it.
inline constexpr uint16_t MessagingVersion = 258;
// "V" major "." minor of a version value (259: "V1.3").
QString MessagingVersionText(int64_t Version);

// The title of the messagers' windows; empty unless a program sets it, and then
// the application's name stands in.
QString MessagerTitle();
void SetMessagerTitle(const QString& Title);
// MessagerTitle(), or the application's name when that is empty.
QString EffectiveMessagerTitle();

// The section of the suite INI file that names the files being written.
inline constexpr const char* MessageCommunicationSection = "MessageCommunication";

} // namespace korvex
