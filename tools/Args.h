// Small helpers for the subcommands' option parsing: numbers with their range,
// and one message format for usage errors ("ktq <cmd>: ..."). Depends on nothing.
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace ktq {

// Whole number in [lo, hi]; false when `text` is not one.
inline bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

inline bool ParseU64(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

inline bool ParseReal(const std::string& text, double lo, double hi, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno || *end || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

}  // namespace ktq
