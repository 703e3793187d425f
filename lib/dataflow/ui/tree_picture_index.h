#pragma once

// The positions of the tree pictures in the tree image list; control classes
// return them from GetImageIndex. Position 0 holds a second copy of the PRI source
// picture that no class returns.

namespace korvex {

enum TTreePicture : int {
    tpDS_PRI = 1,
    tpDV_Diagram2D,
    tpDV_Diagram3D,
    tpDV_Transient,
    tpDV_Listing,
    tpDP_Location,
    tpDP_Cluster,
    tpDP_Filter,
    tpDP_Polygon,
    tpDP_User,
    tpDP_UserICSE,
    tpDP_UserECP,
    tpDP_Image,
    tpDD_Alarm,
    tpDP_Grading,
    tpLibrary,
    tpEditStructure,
    tpStdPageTab,
    tpStdProperties,
};
inline constexpr int TreePictureCount = tpStdProperties + 1;

} // namespace korvex
