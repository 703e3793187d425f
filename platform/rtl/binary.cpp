#include "platform/rtl/binary.h"
