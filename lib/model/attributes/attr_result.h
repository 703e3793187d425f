#pragma once

// The result of one attribute evaluation; a data set keeps its user-attribute results
// in a TAttrResultArray. The original record is packed into 10 bytes (attribute,
// valid flag, 64-bit value); it lives only in memory.

#include "lib/model/attributes/attribute_id.h"

#include <vector>

namespace korvex {

struct TAttrResult {
    TAttributeID AttrID = A_none;
    bool Valid = false;
    double Value = 0.0;
};

using TAttrResultArray = std::vector<TAttrResult>;

} // namespace korvex
