// Reading and writing ad anchors as designer fields; see AdAnchorField.h.
#include "ads/AdAnchorField.h"

#include <nlohmann/json.hpp>

namespace eng {

// Converts ad anchors to and from JSON through kNames, whose order must match the enum's values
// because an index is cast straight to an anchor. Text must match exactly, case included. On a
// fault the field keeps its earlier value.
void FieldTraits<kit::AdAnchor>::Read(kit::AdAnchor* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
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

void FieldTraits<kit::AdAnchor>::Write(const kit::AdAnchor* f, nlohmann::json& out) {
    // As a size_t, a negative value becomes huge and so takes the number branch, like 7.
    auto i = static_cast<size_t>(*f);
    if (i < kNames.size())
        out = kNames[i];
    else
        out = int(i);
}

}  // namespace eng
