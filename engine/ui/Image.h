// Image widget: a sprite (or a plain colour box when it has none) with a fill
// amount for bars. Depends on engine/ui/Widget.h.
#pragma once
#include "engine/ui/Widget.h"

namespace eng {

// The fill amount (0..1) is the shown part of the image, from its left edge; 1
// shows all of it. Disabling the component hides the image.
class Image : public Graphic {
public:
    AssetPath sprite;

    float fillAmount() const { return Mathf::Clamp01(fill); }
    void SetFillAmount(float f) { fill = Mathf::Clamp01(f); }

    const char* Kind() const override { return "Image"; }
    void WriteSnapshot(nlohmann::json& entry) const override;

    static void Describe(Fields<Image>& f) {
        DescribeGraphic(f);
        f.Add("sprite", &Image::sprite);
        f.Add("fillAmount", &Image::fill);
    }

private:
    float fill = 1;
};

}  // namespace eng
