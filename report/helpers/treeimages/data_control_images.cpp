#include "report/helpers/treeimages/data_control_images.h"

#include "lib/dataflow/ui/tree_picture_index.h"
#include "lib/dataflow/ui/tree_pictures.h"

namespace korvex {

const QList<QIcon>& GetDataControlImages() {
    return TreeImageList();
}

int GetDiagram2DImageIndex() {
    return tpDV_Diagram2D;
}

int GetDiagram3DImageIndex() {
    return tpDV_Diagram3D;
}

int GetListingImageIndex() {
    return tpDV_Listing;
}

int GetLocationImageIndex() {
    return tpDP_Location;
}

int GetClusterImageIndex() {
    return tpDP_Cluster;
}

int GetFilterImageIndex() {
    return tpDP_Filter;
}

} // namespace korvex
