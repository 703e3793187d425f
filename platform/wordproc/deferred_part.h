#pragma once

// The bytes of a package part that another thread is still making (a picture
// being encoded). They are set once; a reader waits for them.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>

namespace korvex {

class TDeferredPart {
public:
    // How long a reader waits at most before it gives the part up.
    static constexpr int WaitLimitSeconds = 120;

    // The bytes, or the reason why there are none (an empty Error: success).
    void Set(QByteArray Bytes, const QString& Error = {});
    // Waits until the bytes are set; raises EWordError naming PartName when
    // they could not be made or did not come within the limit.
    QByteArray Bytes(const QString& PartName) const;
    // Waits until the bytes or the error are set, within the limit; false when they are not.
    bool Wait() const;

private:
    mutable std::mutex FMutex; // guards the fields below
    mutable std::condition_variable FSet;
    bool FDone = false;
    QByteArray FBytes;
    QString FError;
};

} // namespace korvex
