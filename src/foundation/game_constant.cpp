#include "foundation/game_constant.h"

#include <algorithm>
#include <limits>

namespace {
// Levels come from the store unchecked; a wild one must not overflow into a negative power.
int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t GameConstant::GetSwordBasicPower(int32_t MeleeLevel) const {
    return saturate(int64_t(MeleeLevel) * BasicLongswordPowerMultiplyFactor);
}

int32_t GameConstant::GetSwordCorePower(int32_t MeleeLevel) const {
    if (MeleeLevel == 0) return 0;
    return saturate(int64_t(CoreLongswordPower) + int64_t(CoreMultiplyFactor) * (int64_t(MeleeLevel) - 1));
}
