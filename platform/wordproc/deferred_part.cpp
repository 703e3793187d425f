#include "platform/wordproc/deferred_part.h"

#include "platform/wordproc/word_error.h"

#include <chrono>

namespace korvex {

void TDeferredPart::Set(QByteArray Bytes, const QString& Error) {
    {
        std::scoped_lock lock(FMutex);
        FBytes = std::move(Bytes);
        FError = Error;
        FDone = true;
    }
    FSet.notify_all();
}

bool TDeferredPart::Wait() const {
    std::unique_lock lock(FMutex);
    return FSet.wait_for(lock, std::chrono::seconds(WaitLimitSeconds), [this] { return FDone; });
}

QByteArray TDeferredPart::Bytes(const QString& PartName) const {
    if (!Wait()) {
        throw EWordError(QStringLiteral("The part \"%1\" was not made within %2 seconds.")
                             .arg(PartName)
                             .arg(WaitLimitSeconds));
    }
    std::scoped_lock lock(FMutex);
    if (!FError.isEmpty()) {
        throw EWordError(
            QStringLiteral("The part \"%1\" cannot be stored: %2").arg(PartName, FError));
    }
    return FBytes;
}

} // namespace korvex
