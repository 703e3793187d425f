#pragma once

// The kind of a data set as it travels down a data-flow chain. Only the PRI kinds
// are produced by this suite; the others keep their numbers for the settings and
// streams of the wider product family.

#include <QString>

#include <cstdint>

namespace korvex {

enum TGeneralSetID : uint8_t {
    gsid_Invalid,
    gsid_PRI_Attention,
    gsid_PRI_Pax,
    gsid_PRI_Status,
    gsid_PRI_Hit,
    gsid_PRI_Hit_Event,
    gsid_PRI_Hit_Loc,
    gsid_PRI_Label,
    gsid_PRI_DateTime,
    gsid_TRA_HitT3,
    gsid_TRA_HitT3_Event,
    gsid_TRA_HitT3_Loc,
    gsid_TRA_HitQ4,
    gsid_TRA_HitQ4_Event,
    gsid_TRA_HitQ4_Loc,
    gsid_Kubf_Generic,
    gsid_Kubf_Hit,
    gsid_Kubf_Status,
    gsid_Kubf_Label,
    gsid_Kubf_DateTime,
    gsid_Kubf_Pax,
    gsid_Kubf_Event,
    gsid_Kubf_Location,
};

inline constexpr int GeneralSetIDCount = 23;

// The two- and three-letter code of a kind ("Ht" for PRI hits); empty outside the
// 23 kinds.
QString GeneralSetIDCode(int ASetID);

} // namespace korvex
