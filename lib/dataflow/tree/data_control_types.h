#pragma once

// The small types of the data-flow tree: control types, identification visibility,
// modification flags, the set-kind mask and the handlers.

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace korvex {

class TDataControl;
class TDataSetGeneric;

// The type of a control, the first key of the tree order.
enum TDataControlType : uint8_t {
    dctDataControl,
    dctSourcePRI,
    dctSourceKubf,
    dctGeneric2D,
    dctGeneric3D,
    dctTRDiagram,
    dctListing,
    dctFilter,
    dctPolygon,
    dctCluster,
    dctLocation,
    dctUserAttr,
    dctGrading,
    dctImage,
    dctAlarm,
};

// Whether caption operations show the identification of the control and its servers.
enum TIDVisible : uint8_t { idvNone, idvServerOnly, idvSelfOnly, idvFull };

enum TNotifyModifiedFlag : uint8_t { nmModified, nmResetRequired, nmRebuildIDs };

class TNotifyModifiedFlags {
public:
    constexpr TNotifyModifiedFlags() = default;
    constexpr TNotifyModifiedFlags(std::initializer_list<TNotifyModifiedFlag> AFlags) {
        for (TNotifyModifiedFlag f : AFlags)
            FBits = uint8_t(FBits | (1u << f));
    }
    constexpr bool Contains(TNotifyModifiedFlag AFlag) const { return (FBits >> AFlag) & 1u; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TNotifyModifiedFlags&) const = default;

private:
    uint8_t FBits = 0;
};

using TNotifyModifiedEvent = std::function<void(TDataControl* Sender, TNotifyModifiedFlags Flags)>;
using TDataControlProc = std::function<void(TDataControl* AControl)>;
using TOnDataSet = std::function<void(TDataSetGeneric* DataSet)>;

// The kinds of data sets a control needs (bit 0 is the least significant).
using TSetKindMask = uint16_t;
inline constexpr TSetKindMask skmHit = 1u << 1;
inline constexpr TSetKindMask skmParametric = 1u << 2;
inline constexpr TSetKindMask skmStatus = 1u << 3;
inline constexpr TSetKindMask skmLabel = 1u << 4; // also date-time sets
inline constexpr TSetKindMask skmEvent = 1u << 6;
inline constexpr TSetKindMask skmLocation = 1u << 7;
inline constexpr TSetKindMask skmCalibration = 1u << 8;

// A set of PRI set kinds (the ordinals of TPrimarySets), the kinds a source provides.
using TPrimarySetKinds = uint16_t;

} // namespace korvex
