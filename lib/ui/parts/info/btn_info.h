#pragma once

// The About button: the normal click, then the program information box.

#include "lib/ui/parts/widgets/bit_btn_resource.h"

namespace korvex {

class TBtnInfo : public TBitBtnResource {
    Q_OBJECT
public:
    explicit TBtnInfo(QWidget* AOwner = nullptr);
    void Click() override;
};

} // namespace korvex
