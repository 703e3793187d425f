#include "lib/pri/file/primary_file_header.h"

#include "platform/rtl/binary.h"

namespace korvex {

using rtl::GetI32;
using rtl::GetU16;
using rtl::GetU32;
using rtl::PutI32;
using rtl::PutU16;
using rtl::PutU32;

TPrimaryFileHeader TPrimaryFileHeader::Read(const uint8_t* P) {
    TPrimaryFileHeader h;
    h.DataPages16 = GetU16(P + 0);
    h.Format = GetU16(P + 2);
    h.ParameterOffset = GetU16(P + 4);
    h.LastPage16 = GetU16(P + 6);
    h.LastSetWordIndex = GetU16(P + 8);
    h.IDIR1 = GetU16(P + 10);
    h.SetTime = TSetTime::Read(P + 12);
    h.LastLabel = GetU16(P + 18);
    h.LastLabelPage16 = GetU16(P + 20);
    h.LastPCTD = GetU16(P + 22);
    h.LastPCTA = GetU16(P + 24);
    h.LastTRIndex = GetI32(P + 26);
    h.ParUpdNo = GetU16(P + 30);
    h.IDir12 = GetU16(P + 32);
    h.IDir13 = GetU16(P + 34);
    h.IDir14 = GetU16(P + 36);
    h.IDir15 = GetU16(P + 38);
    h.IDir16 = GetU16(P + 40);
    h.Hardware = P[42];
    h.DummyByte = P[43];
    h.FileTag = GetU32(P + 44);
    h.LastPage = GetU32(P + 48);
    h.DataPages = GetU32(P + 52);
    h.LastLabelPage = GetU32(P + 56);
    for (int i = 0; i < 14; ++i)
        h.Dummy[i] = P[60 + i];
    return h;
}

void TPrimaryFileHeader::Write(uint8_t* P) const {
    PutU16(P + 0, DataPages16);
    PutU16(P + 2, Format);
    PutU16(P + 4, ParameterOffset);
    PutU16(P + 6, LastPage16);
    PutU16(P + 8, LastSetWordIndex);
    PutU16(P + 10, IDIR1);
    SetTime.Write(P + 12);
    PutU16(P + 18, LastLabel);
    PutU16(P + 20, LastLabelPage16);
    PutU16(P + 22, LastPCTD);
    PutU16(P + 24, LastPCTA);
    PutI32(P + 26, LastTRIndex);
    PutU16(P + 30, ParUpdNo);
    PutU16(P + 32, IDir12);
    PutU16(P + 34, IDir13);
    PutU16(P + 36, IDir14);
    PutU16(P + 38, IDir15);
    PutU16(P + 40, IDir16);
    P[42] = Hardware;
    P[43] = DummyByte;
    PutU32(P + 44, FileTag);
    PutU32(P + 48, LastPage);
    PutU32(P + 52, DataPages);
    PutU32(P + 56, LastLabelPage);
    for (int i = 0; i < 14; ++i)
        P[60 + i] = Dummy[i];
}

} // namespace korvex
