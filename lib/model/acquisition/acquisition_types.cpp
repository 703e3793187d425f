#include "lib/model/acquisition/acquisition_types.h"

#include <array>

namespace korvex {

namespace {

template <size_t N> QString Pick(const std::array<const char*, N>& texts, int index) {
    if (index < 0 || size_t(index) >= N)
        return QString();
    return QString::fromLatin1(texts[size_t(index)]);
}

} // namespace

QString TriggerModeText(TTrigger AValue) {
    static const std::array<const char*, 4> texts = {"Normal", "Master", "Slave", "Pool"};
    return Pick(texts, int(AValue));
}

QString TriggerGroupText(int AIndex) {
    static const std::array<const char*, 5> texts = {"Normal", "Protected", "Guard -D", "Guard +D",
                                                     "Subsequent"};
    return Pick(texts, AIndex);
}

QString TriggerGroupExtText(int AIndex) {
    static const std::array<const char*, 3> texts = {"Normal", "Extern-Lo", "Extern-Hi"};
    return Pick(texts, AIndex);
}

QString MasterSlaveText(TMasterSlave AValue) {
    static const std::array<const char*, 3> texts = {"", "Master", "Slave"};
    return Pick(texts, int(AValue));
}

} // namespace korvex
