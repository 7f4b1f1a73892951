// One property bar of the weapon shop: the fill image and the property's name
// label, both set by the shop. Depends on the engine UI widgets.
#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class KTQ_PropertyFill : public eng::Component {
public:
    eng::Ref<eng::Image> FG_Fill;
    eng::Ref<eng::Text> PropertyName;

    static void Describe(eng::Fields<KTQ_PropertyFill>& f) {
        f.Add("FG_Fill", &KTQ_PropertyFill::FG_Fill);
        f.Add("PropertyName", &KTQ_PropertyFill::PropertyName);
    }
};
