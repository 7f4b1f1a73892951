// A cheap fingerprint of values, for telling whether something may have changed
// since it was last looked at without building a copy of it to compare: equal
// fingerprints are taken as "unchanged". Values are mixed in 64 bits at a time
// (a multiply and a shift each); floats by their bits, so -0 and 0 (and NaNs)
// differ; strings by their length and bytes, eight at a time. Not for anything
// that must resist chosen collisions. Depends on nothing.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace eng {

class Fingerprint {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        Mix(tail);
    }
    Fingerprint& Add(uint64_t v) {
        Mix(v);
        return *this;
    }
    Fingerprint& Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Add(uint64_t(bits));
    }
    Fingerprint& Add(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Add(bits);
    }
    Fingerprint& Add(bool v) { return Add(uint64_t(v ? 1 : 2)); }
    Fingerprint& Add(int v) { return Add(uint64_t(int64_t(v))); }
    Fingerprint& Add(std::string_view s) {
        Add(uint64_t(s.size()));
        Bytes(s.data(), s.size());
        return *this;
    }
    Fingerprint& Add(const std::string& s) { return Add(std::string_view(s)); }
    Fingerprint& Add(const char* s) { return Add(std::string_view(s ? s : "")); }
    uint64_t value() const { return h_; }

private:
    void Mix(uint64_t v) {
        h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace eng
