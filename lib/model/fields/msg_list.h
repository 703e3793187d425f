#pragma once

// The list of warnings and errors that data controls report about their configuration.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

enum TMsgType : uint8_t { msInfo, msWarning, msError };

struct TMsgInfo {
    QString Msg;
    const void* Obj = nullptr; // the reporting object, not owned
    TMsgType MType = msInfo;
    int32_t Info1 = 0;
    int32_t Info2 = 0;
};

class TMsgList {
public:
    TMsgInfo* AddMsg(const QString& AMsg, const void* AObj, int32_t AInfo1, int32_t AInfo2,
                     TMsgType AMType);

    int Count() const { return int(FItems.size()); }
    // 0-based; nullptr outside 0..Count-1.
    TMsgInfo* Item(int AIndex) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TMsgInfo>> FItems;
};

} // namespace korvex
