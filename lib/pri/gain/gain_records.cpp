#include "lib/pri/gain/gain_records.h"

#include "platform/rtl/binary.h"

#include <type_traits>

namespace korvex {

namespace {

// Walks the fields of a record in file order; the same walk writes (TPut) and
// reads (TGet), so the two directions cannot disagree on the layout.
class TPut {
public:
    explicit TPut(uint8_t* ABytes) : FBytes(ABytes) {}
    template <class T> void operator()(const T& Value) {
        if constexpr (std::is_same_v<T, float>) {
            rtl::PutF32(Next(4), Value);
        } else if constexpr (std::is_integral_v<T>) {
            using U = std::make_unsigned_t<T>;
            const U u = U(Value);
            uint8_t* p = Next(sizeof(T));
            for (size_t i = 0; i < sizeof(T); ++i)
                p[i] = uint8_t(u >> (8 * i));
        } else {
            for (const auto& item : Value)
                (*this)(item);
        }
    }

private:
    uint8_t* Next(size_t n) {
        uint8_t* p = FBytes + FPos;
        FPos += n;
        return p;
    }
    uint8_t* FBytes;
    size_t FPos = 0;
};

class TGet {
public:
    explicit TGet(const uint8_t* ABytes) : FBytes(ABytes) {}
    template <class T> void operator()(T& Value) {
        if constexpr (std::is_same_v<T, float>) {
            Value = rtl::GetF32(Next(4));
        } else if constexpr (std::is_integral_v<T>) {
            using U = std::make_unsigned_t<T>;
            const uint8_t* p = Next(sizeof(T));
            U u = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                u = U(u | U(U(p[i]) << (8 * i)));
            Value = T(u);
        } else {
            for (auto& item : Value)
                (*this)(item);
        }
    }

private:
    const uint8_t* Next(size_t n) {
        const uint8_t* p = FBytes + FPos;
        FPos += n;
        return p;
    }
    const uint8_t* FBytes;
    size_t FPos = 0;
};

template <class TRec, class TOp> void WalkGainRec(TRec& r, TOp&& op) {
    op(r.chgain);
    op(r.chflg);
    op(r.chgcod);
    op(r.chthr);
    op(r.TrTrigSel);
    op(r.chcrst);
    op(r.chfact);
    op(r.iapar);
    op(r.xdb);
}

template <class TRec, class TOp> void WalkTimeParRec(TRec& r, TOp&& op) {
    op(r.TrPar);
    op(r.TRSampleRate);
    op(r.TRPreTrig);
    op(r.HWREARMTIME);
    op(r.SWREARMTIME);
    op(r.EventTimeOut);
    op(r.SpecMode);
    op(r.StatusIv);
    op(r.DurDiscr);
    op(r.XDurDiscr);
    op(r.PkDiscr);
    op(r.TRRearm);
    op(r.EnyLim4);
    op(r.EnyLim6);
    op(r.EVLim);
    op(r.DurLim);
    op(r.TRDurLim);
    op(r.AmpLim);
    op(r.TRAmpLim);
    op(r.ResetGain);
    op(r.RMSFkt);
    op(r.RmsOffs);
    op(r.FixThr);
    op(r.ParIv);
    op(r.RecCtlPa);
    op(r.RecCtlLow);
    op(r.RecCtlHigh);
    op(r.TriggerPa);
    op(r.Triggerlev);
    op(r.Hysteres);
    op(r.AMC_ControlFlags);
    op(r.spare1);
    op(r.FreeByte);
    op(r.DeltaT_Filter);
    op(r.FHC_DT);
    op(r.MaxDeltaT);
    op(r.TRFHCDT1);
    op(r.TRFHCDT2);
    op(r.TRESwitch);
    op(r.TRDTSwitch);
    op(r.TRSigs);
    op(r.TRSeq);
    op(r.TRSeqOr);
    op(r.TRDTMin);
    op(r.TRDTMax);
    op(r.spare2);
    op(r.FilterEnabled);
    op(r.FilterRejectionRatio);
}

template <class TRec, class TOp> void WalkParCvu(TRec& r, TOp&& op) {
    op(r.Offset);
    op(r.Factor);
    op(r.PUnit);
}

} // namespace

void EncodeGainRec(const TGainRec& Rec, uint8_t* Bytes) {
    WalkGainRec(Rec, TPut(Bytes));
}
void DecodeGainRec(const uint8_t* Bytes, TGainRec& Rec) {
    WalkGainRec(Rec, TGet(Bytes));
}
void EncodeTimeParRec(const TTimeParRec& Rec, uint8_t* Bytes) {
    WalkTimeParRec(Rec, TPut(Bytes));
}
void DecodeTimeParRec(const uint8_t* Bytes, TTimeParRec& Rec) {
    WalkTimeParRec(Rec, TGet(Bytes));
}
void EncodeParCvu(const TTov3ParCvu& Rec, uint8_t* Bytes) {
    WalkParCvu(Rec, TPut(Bytes));
}
void DecodeParCvu(const uint8_t* Bytes, TTov3ParCvu& Rec) {
    WalkParCvu(Rec, TGet(Bytes));
}

} // namespace korvex
