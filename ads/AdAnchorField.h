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
    static void Read(kit::AdAnchor* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const kit::AdAnchor* f, nlohmann::json& out);
};

}  // namespace eng
