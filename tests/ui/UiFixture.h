// A small world for UI tests: objects built in code under a canvas, stepped by a
// fixed frame time (see tests/engine/WorldFixture.h).
#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kits/tweens/TweenService.h"
#include "tests/engine/WorldFixture.h"

namespace uitest {

struct UiTest : enginetest::WorldTest {
    kit::TweenService& tweens = world.Service<kit::TweenService>();

    eng::GameObject* Make(const std::string& name, eng::GameObject* parent = nullptr) {
        return world.CreateObject(name, parent ? parent->transform() : nullptr);
    }
    float ScaleX(eng::GameObject* go) const { return go->transform()->localScale().x; }
};

}  // namespace uitest
