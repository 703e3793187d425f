#pragma once

// What a user attribute and its evaluators need of the data control they work
// through: the basic data of its chain and the texts of attributes. TDataControl
// implements it; the user attributes know nothing else of the data-flow tree.

#include "lib/model/attributes/attribute_id.h"

#include <QString>

namespace korvex {

class TBasicData;

class IAttributeSource {
public:
    virtual ~IAttributeSource() = default;
    // The basic data of the chain; nullptr while the control is not connected.
    virtual TBasicData* BasicData() const = 0;
    virtual QString GetAttrStr(TAttributeID AttrID) const = 0;
    // The long name, followed by one blank and the unit when the unit is not empty.
    virtual QString GetAttrLongUnitStr(TAttributeID AttrID) const = 0;
};

} // namespace korvex
