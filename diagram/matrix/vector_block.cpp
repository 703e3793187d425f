#include "diagram/matrix/vector_block.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <limits>

namespace korvex::vector_block {

bool Save(TFile& AFile, int32_t Count, const void* Data, int64_t Bytes) {
    uint8_t count[4];
    rtl::PutI32(count, Count);
    if (!AFile.Write(count, 4))
        return false;
    return Bytes <= 0 || AFile.Write(Data, Bytes);
}

bool LoadCount(TFile& AFile, int ElementSize, int32_t& Count) {
    Count = 0;
    uint8_t raw[4];
    if (!AFile.Read(raw, 4))
        return false;
    const int32_t n = rtl::GetI32(raw);
    if (n < 0 || n > std::numeric_limits<int32_t>::max() / ElementSize)
        return false;
    const int64_t left = AFile.Size() - AFile.FilePos();
    if (int64_t(n) * ElementSize > left)
        return false;
    Count = n;
    return true;
}

bool LoadElements(TFile& AFile, void* Data, int64_t Bytes) {
    return Bytes <= 0 || AFile.Read(Data, Bytes);
}

} // namespace korvex::vector_block
