// Sums kept within the 32-bit range the save store keeps an int in, instead of
// wrapping round: absurd designer counts and payouts must not turn a total
// negative. The one such helper of the game.
// Depends on nothing.
#pragma once
#include <cstdint>
#include <limits>

inline int32_t SaturatingAdd(int64_t a, int64_t b) {
    // Both within int32 in every use, so the 64-bit sum cannot overflow; clamp it.
    int64_t s = a + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(s);
}
