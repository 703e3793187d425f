#pragma once

// The pictures of the data-flow tree (our own drawings, 16 x 16 pixels), in the
// order of TTreePicture; made on first use (a GUI application must exist).

#include "lib/dataflow/ui/tree_picture_index.h"

#include <QIcon>
#include <QImage>
#include <QList>

namespace korvex {

// All TreePictureCount pictures; position 0 repeats the PRI source picture.
const QList<QIcon>& TreeImageList();
// The picture at AIndex; a null icon outside the list (GetImageIndex -1).
QIcon TreePicture(int AIndex);
// The drawing of picture AIndex (used by the list and by tests).
QImage DrawTreePicture(int AIndex);

} // namespace korvex
