#include "diagram/planes/plane_data.h"

#include <algorithm>

namespace korvex {

TPlaneDataBasic::TPlaneDataBasic(int ADimensions)
    : FDimensions(std::max(0, ADimensions)), FUsed(FDimensions) {}

TPlaneDataBasic::~TPlaneDataBasic() = default;

TPlaneData::TPlaneData(int ADimensions) : TPlaneDataBasic(ADimensions), FValues(FDimensions) {}

TPlaneDataMinMax::TPlaneDataMinMax(int ADimensions) : TPlaneData(ADimensions) {
    FMin = std::make_unique<TSingleVector>(FDimensions);
    FSimple = false;
    FMinMax = true;
}

} // namespace korvex
