#pragma once

// A SCPI instrument for the tests: it answers as the function generator
// "33120A" or "33220A", as the DC calibrator "M2000", or with any other
// identification (a decoy), over a pseudo-terminal (a serial port) and over
// loopback TCP. It serves on a thread of its own, logs every command line and,
// with a marker adapter attached, records the adapter's counter at each trigger.
// It can misbehave as instruments and cables do: answer late or with errors, drip bytes without
// a line end, flood, fall silent or close the connection, from a given reply on.
// It can also hold each reply until the test lets it go, so that the test acts
// while a reply is awaited whatever the load of the machine.
// Every misbehaviour ends by itself within a bounded time.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace korvex::test {

class TFakeMarkerAdapter;
class TTraceLog;

class TScpiSimulator {
public:
    enum class TKind { k33120A, k33220A, kM2000 };

    enum class TMisbehaviour {
        kNone,
        kLate,   // each reply comes Param ms late (Param to ParamMax ms, in turn)
        kDrip,   // in place of the reply one byte every Param ms, never a line end
        kFlood,  // in place of the reply bytes as fast as the peer takes them, no line end
        kSilent, // no reply at all
        kClose,  // the connection is closed (a pseudo-terminal hangs up)
        kError,  // every reply is the error entry -113,"Undefined header"
        kHeld,   // each reply waits until ReleaseHeld is called after it was due
    };
    // The longest a drip or a flood goes on, and the most bytes a flood sends.
    static constexpr int MisbehaviourLimitMS = 20000;
    static constexpr int FloodLimitBytes = 32 * 1024 * 1024;

    struct TTrigger {
        int Counter = -1; // the adapter's counter, -1 without an adapter
        bool Recording = false;
        int Cycles = 1;
        bool Burst = false;
        double Frequency = 0;
        double Amplitude = 0;
        QString Shape; // "SIN", "USER HIAMPV2", ...
    };

    // Identity empty: the model's own identification.
    explicit TScpiSimulator(TKind Kind, QString Identity = QString());
    ~TScpiSimulator();
    TScpiSimulator(const TScpiSimulator&) = delete;
    TScpiSimulator& operator=(const TScpiSimulator&) = delete;

    // Opens a pseudo-terminal and returns the path of its terminal side.
    QString OpenPty();
    // Listens on Address (an IPv4 loopback address) and Port (0: any free one);
    // returns the port, 0 on failure.
    uint16_t ListenTcp(const QString& Address = QStringLiteral("127.0.0.1"), uint16_t Port = 0);
    // Starts serving; call after opening the pty and the sockets.
    void Start();
    void Stop();

    QStringList Commands() const;
    int CommandCount() const;
    void ClearLog();
    QList<TTrigger> Triggers() const;

    void AttachAdapter(TFakeMarkerAdapter* Adapter);
    // Writes each trigger, and each setting of the calibrator, into Trace.
    void SetTrace(TTraceLog* Trace);
    // Answers nothing at all.
    void SetSilent(bool Value);
    // Misbehaves from the reply after the first AfterReplies replies on (0: from
    // the first); Param (and ParamMax) as the kind says.
    void SetMisbehaviour(TMisbehaviour What, int AfterReplies = 0, int Param = 0, int ParamMax = 0);
    // The replies sent (or misbehaved in place of) so far.
    int Replies() const;
    // A reply waits to go out (kLate, kHeld): the query it answers, and every
    // command before it, are in the log. A peer that waits for a reply while
    // this holds has nothing of its own on the way to the simulator.
    bool Delaying() const { return FDelaying.load(); }
    // Lets every held reply that was due before this call go (kHeld); a reply
    // due after it waits for the next call.
    void ReleaseHeld();
    // Sends the replies without their terminator.
    void SetUnterminated(bool Value);
    // Entries of the error queue, each answered once before "no error".
    void PushError(const QString& Entry);
    // An error queue that never runs empty.
    void SetEndlessErrors(bool Value);
    // The calibrator reads back a wrong value for the next Count queries.
    void SetMisreads(int Count);
    // The catalogue of stored waveforms; the peak of one not in it is not answered.
    void SetCatalogue(const QString& Value);
    // The reply to the peak query of the waveform Name (upper case), in place of
    // its real peak-to-peak value.
    void SetPeakReply(const QString& Name, const QString& Reply);

    // The calibrator's output value, its operate state and range lock.
    double DCOutput() const;
    bool RangeLocked() const;

private:
    struct TPeer {
        int Fd;
        QByteArray Input;
    };
    void Run();
    void Serve(TPeer& Peer);
    // The reply to one command line; null for a command without a reply. What
    // tells what to do in place of sending it.
    QByteArray Answer(const QString& Line, TMisbehaviour& What, int& Param);
    // Sends a reply the way What says; false when the connection is gone.
    bool Misbehave(TPeer& Peer, const QByteArray& Reply, TMisbehaviour What, int Param);
    // Sleeps MS unless the simulator stops first; false when it stops.
    bool Pause(int MS) const;

    TKind FKind;
    QString FIdentity;
    QByteArray FTerminator;
    int FPtyMaster = -1;
    int FPtySlave = -1;
    QList<int> FListeners;
    int FWake[2] = {-1, -1};
    std::thread FThread;
    std::atomic<bool> FStop{false};
    // Calls of ReleaseHeld so far; a held reply waits until it grows past the
    // count when the reply was due.
    std::atomic<int> FReleases{0};
    std::atomic<bool> FDelaying{false};

    mutable std::mutex FMutex; // guards everything below
    QStringList FLog;
    QList<TTrigger> FTriggers;
    TFakeMarkerAdapter* FAdapter = nullptr;
    TTraceLog* FTrace = nullptr;
    bool FSilent = false;
    TMisbehaviour FMisbehaviour = TMisbehaviour::kNone;
    int FMisbehaveAfter = 0;
    int FMisbehaveParam = 0;
    int FMisbehaveParamMax = 0;
    int FReplies = 0;
    bool FUnterminated = false;
    std::deque<QString> FErrors;
    bool FEndlessErrors = false;
    int FMisreads = 0;
    QString FCatalogue;
    QMap<QString, QString> FPeakReplies;
    // Instrument state.
    double FFrequency = 1000;
    double FAmplitude = 0.1;
    QString FShape = QStringLiteral("SIN");
    QString FUserWave = QStringLiteral("EXP_RISE");
    int FCycles = 1;
    bool FBurst = false;
    double FDCOutput = 0;
    bool FRangeLock = false;
};

} // namespace korvex::test
