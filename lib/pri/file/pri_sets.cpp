#include "lib/pri/file/pri_sets.h"

#include "lib/text/unicodes/unicodes.h"

namespace korvex {

QString TLabelSet::LabelText() const {
    return UTF8FieldToString(LabelCharX(), TextBytes - 1);
}

} // namespace korvex
