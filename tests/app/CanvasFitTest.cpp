// Full-screen boxes follow the canvas in any window shape; other boxes keep theirs.
#include <gtest/gtest.h>

#include "app/CanvasFit.h"
#include "engine/World.h"
#include "engine/ui/Widget.h"

namespace {

// One case: the layout of a box and whether it should follow the canvas. The text names the object
// and labels a failure.
struct Box {
    const char* what;
    eng::Vector2 size, anchor, pivot, position;
    bool fitted;
};

TEST(CanvasFitTest, FitsOnlyCentredUnmovedReferenceBoxesAndRefitsThem) {
    // Each later row departs from the first in one respect, so a condition missing from Fit fails
    // at the row that names it.
    const Box cases[] = {
        {"full screen", {1920, 1080}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, true},
        {"smaller", {800, 600}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, false},
        {"moved", {1920, 1080}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, false},
        {"anchored at a corner", {1920, 1080}, {0, 0}, {0.5f, 0.5f}, {0, 0}, false},
        {"pivot off centre", {1920, 1080}, {0.5f, 0.5f}, {0, 1}, {0, 0}, false},
        {"only as wide", {1920, 500}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, false},
    };
    eng::World world;
    world.MakeCurrent();
    std::vector<eng::RectTransform*> rects;
    for (const Box& b : cases) {
        auto* r = world.CreateObject(b.what)->AddComponent<eng::RectTransform>();
        r->size = b.size;
        r->anchor = b.anchor;
        r->pivot = b.pivot;
        r->anchoredPosition = b.position;
        rects.push_back(r);
    }
    ktq::CanvasFit fit;
    // Portrait keeps the reference width and wide keeps the reference height, so each stretches a
    // different axis.
    const eng::Vector2 portrait{1920, 4155}, wide{2560, 1080};
    for (eng::Vector2 canvas : {portrait, wide}) {
        // The same CanvasFit serves both passes. After the first, the full-screen box measures
        // 1920 by 4155, no longer the reference size, and must still be known as fitted to become
        // 2560 by 1080.
        fit.Fit(world, canvas);
        for (size_t i = 0; i < rects.size(); ++i) {
            eng::Vector2 want = cases[i].fitted ? canvas : cases[i].size;
            EXPECT_EQ(rects[i]->size.x, want.x) << cases[i].what;
            EXPECT_EQ(rects[i]->size.y, want.y) << cases[i].what;
        }
    }
    // A box made later at the reference size is still recognised.
    auto* late = world.CreateObject("late")->AddComponent<eng::RectTransform>();
    // Only the size is set; the default anchor, pivot and position have to count as centred and
    // unmoved.
    late->size = ktq::CanvasFit::kReference;
    fit.Fit(world, portrait);
    EXPECT_EQ(late->size.y, portrait.y);
    EXPECT_EQ(rects[0]->size.y, portrait.y);
}

}  // namespace
