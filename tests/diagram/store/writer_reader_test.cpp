// One thread appends records while another reads them back and searches
// them; run under ThreadSanitizer by the thread-checking build.

#include "diagram/store/temp_stream.h"
#include "platform/rtl/binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace korvex {
namespace {

constexpr int32_t kRecords = 60000;

void MakeRecord(uint8_t* p, int32_t i) {
    rtl::PutI32(p, i + 1); // ascending key
    rtl::PutI32(p + 4, i * 7);
    rtl::PutF32(p + 8, float(i) / 2);
    rtl::PutF32(p + 12, -float(i));
}

TEST(TempStreamThreads, OneWriterOneReader) {
    for (int cache : {8192, -1}) {
        SCOPED_TRACE(cache);
        TTempStream store(16, cache);
        std::thread writer([&store] {
            std::vector<uint8_t> batch(16 * 37);
            int32_t i = 0;
            while (i < kRecords) {
                // Batches of 1 to 37 records.
                const int32_t n = std::min<int32_t>(1 + i % 37, kRecords - i);
                for (int32_t j = 0; j < n; ++j)
                    MakeRecord(batch.data() + 16 * j, i + j);
                ASSERT_TRUE(store.Write(batch.data(), n));
                i += n;
            }
        });

        std::vector<uint8_t> got(16 * 64), expected(16);
        int32_t read = 0;
        int32_t searches = 0;
        while (read < kRecords) {
            const int32_t available = store.SetsToRead();
            if (available <= 0) {
                std::this_thread::yield();
                continue;
            }
            const int32_t n = std::min<int32_t>(available, 64);
            ASSERT_TRUE(store.Read(got.data(), n)) << "at record " << read;
            for (int32_t j = 0; j < n; ++j) {
                MakeRecord(expected.data(), read + j);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got.begin() + 16 * j))
                    << "record " << read + j;
            }
            read += n;
            // Now and then a search among what is there, the read position kept.
            if (read / 5000 > searches) {
                ++searches;
                uint8_t record[16];
                ASSERT_TRUE(store.FastFindIndex(read / 2, 0, true, true, false, record));
                EXPECT_EQ(rtl::GetI32(record + 4), (read / 2 - 1) * 7);
                EXPECT_EQ(store.ReadIndex(), read);
            }
        }
        writer.join();
        EXPECT_EQ(store.Count(), kRecords);
        EXPECT_TRUE(store.FlushBuffers());
    }
}

} // namespace
} // namespace korvex
