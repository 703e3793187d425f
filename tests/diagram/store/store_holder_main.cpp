// Helper process of the temporary-store tests: creates a store in the
// temporary folder ($TMPDIR), writes and flushes records, prints
// "ready <file name>" and keeps the store until its standard input closes
// (or until it is killed).

#include "diagram/store/temp_stream.h"
#include "platform/rtl/binary.h"

#include <cstdio>
#include <vector>

int main() {
    using namespace korvex;
    TTempStream store(16, 8192);
    std::vector<uint8_t> records(1000 * 16);
    for (int i = 0; i < 1000; ++i)
        rtl::PutI32(records.data() + 16 * i, i);
    if (!store.Write(records.data(), 1000) || !store.FlushBuffers()) {
        std::printf("failed\n");
        return 1;
    }
    std::printf("ready %s\n", store.FileName().toLocal8Bit().constData());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
