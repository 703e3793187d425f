#include "lib/pri/pri_sets.h"

#include "lib/text/unicodes.h"

namespace korvex {

QString TLabelSet::LabelText() const { return UTF8FieldToString(LabelCharX(), TextBytes - 1); }

TPrimarySets GetTypeOfSet(const TAnySet& ADataSet) {
    if (ADataSet.IsNull())
        return dsNone;
    switch (ADataSet.Kennung()) {
    case kKennungSpecial:
        switch (ADataSet.Channel()) {
        case kChannelDirectory: return dsDirectory;
        case kChannelLabel: return dsLabel;
        case kChannelDummy: return dsDummy;
        case kChannelDateTime: return dsDateTime;
        default: return dsUnknown;
        }
    case kKennungAttention: return dsAttention;
    case kKennungParametric: return dsParametric;
    case kKennungStatus: return dsStatus;
    case kKennungHit: return dsHit;
    default: return dsUnknown;
    }
}

} // namespace korvex
