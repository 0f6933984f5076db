/*
 * Advances a 48-bit state and returns its top 31 bits; from seed 0 the first value is 366850414,
 * unless an override answers instead.
 */
#include "services/Rand48.h"

namespace {
constexpr uint64_t kMask48 = (1ULL << 48) - 1;
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
}  // namespace

void Rand48::seed(uint64_t value) { m_state = (((value & 0xFFFFFFFFULL) << 16) | 0x330EULL) & kMask48; }

int32_t Rand48::next31() {
    if (m_override) return m_override();
    m_state = (kMultiplier * m_state + kIncrement) & kMask48;
    return int32_t(m_state >> 17);
}
