#pragma once

// Enumerations and the user rectangle shared by the diagrams and their axes.

namespace korvex {

enum TAxis { axXAxis, axYAxis, axZAxis };
enum TScale { scLin, scLog };

// What is drawn on one side of an axis; TAxisOption is the set.
enum TAxisOptions { axoAxis = 1, axoTicks = 2, axoLabels = 4, axoDotLines = 8 };
using TAxisOption = unsigned;

enum TGraphType { gtSimple, gtMinMax };
enum TDiagRotation { drNone, drLeft, drRight };

struct TUserRect {
    float XLo = 0;
    float XHi = 0;
    float YLo = 0;
    float YHi = 0;
};

} // namespace korvex
