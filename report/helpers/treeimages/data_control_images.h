#pragma once

// The pictures of the data-flow tree as the windows ask for them: the image list
// made at start-up and the positions of the pictures that lists and menus show.

#include <QIcon>
#include <QList>

namespace korvex {

const QList<QIcon>& GetDataControlImages();
int GetDiagram2DImageIndex();
int GetDiagram3DImageIndex();
int GetListingImageIndex();
int GetLocationImageIndex();
int GetClusterImageIndex();
// Also the picture of the filter processor.
int GetFilterImageIndex();

} // namespace korvex
