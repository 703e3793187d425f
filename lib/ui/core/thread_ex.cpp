#include "lib/ui/core/thread_ex.h"

#include <QByteArray>

#include <chrono>
#include <pthread.h>
#include <thread>

namespace korvex {

namespace {

// Clears the sleeping mark on every way out of SleepNow.
class TSleepingMark {
public:
    explicit TSleepingMark(std::atomic<bool>& Flag) : FFlag(Flag) {}
    ~TSleepingMark() { FFlag = false; }
    TSleepingMark(const TSleepingMark&) = delete;
    TSleepingMark& operator=(const TSleepingMark&) = delete;

private:
    std::atomic<bool>& FFlag;
};

} // namespace

void TThreadEx::SleepNow(uint32_t TimeToSleep, const TNotifyEvent& OnSleep) {
    bool expected = false;
    if (!FSleeping.compare_exchange_strong(expected, true))
        return;
    TSleepingMark mark(FSleeping);
    if (OnSleep)
        OnSleep(this);
    std::this_thread::sleep_for(std::chrono::milliseconds(TimeToSleep));
}

void TThreadEx::SyncNotify(const TNotifyEvent& AEvent, QObject* AObj) {
    if (AEvent)
        Synchronize([&] { AEvent(AObj); });
}

void TThreadEx::SyncStatus(const TStatusEvent& AEvent, const QString& AStatus) {
    if (AEvent)
        Synchronize([&] { AEvent(AStatus); });
}

void TThreadEx::SyncProgress(const TProgressEvent& AEvent, float AProgress,
                             const QString& AStatus) {
    if (AEvent)
        Synchronize([&] { AEvent(AProgress, AStatus); });
}

void TThreadEx::SyncProgressCancel(const TProgressCancelEvent& AEvent, float AProgress,
                                   const QString& AStatus, bool& AUserBreak) {
    // The worker waits while the main thread writes AUserBreak, so the plain bool is
    // safe here.
    if (AEvent)
        Synchronize([&] { AEvent(AProgress, AStatus, AUserBreak); });
}

void SetThreadName(const QString& AName) {
    // 16 bytes including the terminating zero.
    constexpr qsizetype kMaxBytes = 15;
    QByteArray name = AName.toUtf8();
    if (name.size() > kMaxBytes) {
        qsizetype cut = kMaxBytes;
        // Step back over UTF-8 continuation bytes (10xxxxxx) to a character start.
        while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    pthread_setname_np(pthread_self(), name.constData());
}

} // namespace korvex
