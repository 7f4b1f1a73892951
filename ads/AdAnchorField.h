// Designer field support for the ads SDK's screen anchors: scene data names an
// anchor ("Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight",
// "Center") or gives its number 0-6 in that order. Depends on engine/Reflect.h, kits/ads.
#pragma once
#include <array>
#include <string>

#include "engine/Reflect.h"
#include "kits/ads/AdsSdk.h"

namespace eng {

template <>
struct FieldTraits<kit::AdAnchor> {
    static constexpr bool hasRefs = false;
    static constexpr std::array<const char*, 7> kNames{"Top",        "Bottom",      "TopLeft", "TopRight",
                                                       "BottomLeft", "BottomRight", "Center"};
    static std::string Kind() { return "ad anchor"; }
    static void Read(kit::AdAnchor* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (size_t i = 0; i < kNames.size(); ++i)
                if (s == kNames[i]) {
                    *f = static_cast<kit::AdAnchor>(i);
                    return;
                }
        } else if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v >= 0 && v < (long long)kNames.size()) {
                *f = static_cast<kit::AdAnchor>(v);
                return;
            }
        }
        c.Fault(p, "an ad anchor: Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight or Center");
    }
    static nlohmann::json Write(const kit::AdAnchor* f) {
        auto i = static_cast<size_t>(*f);
        return i < kNames.size() ? nlohmann::json(kNames[i]) : nlohmann::json(int(i));
    }
};

}  // namespace eng
