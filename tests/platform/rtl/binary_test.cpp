#include "platform/rtl/binary.h"

#include <gtest/gtest.h>

using namespace korvex::rtl;

TEST(Binary, FieldsAreLittleEndian) {
    TByteWriter w;
    w.U16(0x1234);
    w.I32(-2);
    w.F64(1.5);
    w.Field("AB", 4);
    const std::vector<uint8_t> expect = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8,
                                         0x3F, 'A',  'B',  0,    0};
    EXPECT_EQ(w.Data(), expect);

    TByteReader r(w.Data());
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I32(), -2);
    EXPECT_EQ(r.F64(), 1.5);
    EXPECT_FALSE(r.Failed());
    r.Skip(4);
    EXPECT_EQ(r.U8(), 0);
    EXPECT_TRUE(r.Failed()) << "a read past the end marks the reader failed";
}

TEST(Binary, ExtendedRoundTripsTenBytes) {
    uint8_t buf[12] = {};
    buf[10] = 0xAA;
    PutF80(buf, 3.25L);
    EXPECT_EQ(GetF80(buf), 3.25L);
    EXPECT_EQ(buf[10], 0xAA) << "Extended occupies exactly ten bytes";
    // 1.0 in x87 format: mantissa 0x8000000000000000, exponent 0x3FFF.
    PutF80(buf, 1.0L);
    EXPECT_EQ(GetU64(buf), 0x8000000000000000ull);
    EXPECT_EQ(GetU16(buf + 8), 0x3FFF);
}
