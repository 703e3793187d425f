#pragma once

// The data of one binned graph: a flag per bin that says whether it holds a
// value, and one value per bin (simple data) or a minimum and a maximum per
// bin (min/max data, whose Values are the maxima). Bins count from 1.

#include "diagram/matrix/boolean_vector.h"
#include "diagram/matrix/single_vector.h"

#include <memory>

namespace korvex {

class TPlaneDataBasic {
public:
    explicit TPlaneDataBasic(int ADimensions);
    virtual ~TPlaneDataBasic();

    int Dimensions() const { return FDimensions; }
    TBooleanVector& Used() { return FUsed; }
    const TBooleanVector& Used() const { return FUsed; }

protected:
    int FDimensions;
    TBooleanVector FUsed;
};

class TPlaneData : public TPlaneDataBasic {
public:
    explicit TPlaneData(int ADimensions);

    // Nullptr for simple data.
    TSingleVector* Min() const { return FMin.get(); }
    TSingleVector& Max() { return FValues; }
    TSingleVector& Values() { return FValues; }
    const TSingleVector& Values() const { return FValues; }
    bool Simple() const { return FSimple; }
    bool MinMax() const { return FMinMax; }

protected:
    std::unique_ptr<TSingleVector> FMin;
    TSingleVector FValues;
    bool FSimple = true;
    bool FMinMax = false;
};

class TPlaneDataMinMax : public TPlaneData {
public:
    explicit TPlaneDataMinMax(int ADimensions);
};

} // namespace korvex
