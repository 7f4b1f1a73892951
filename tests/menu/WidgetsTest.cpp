// The menu widgets: the persisted sound switch and its click, the rate-us star
// row, the cross-promotion rotation (skipping this app's own entry), the font
// applier, and the background rescale to the camera's view.
#include <memory>

#include "engine/World.h"
#include "menu/KTQ_AllFontsSettings.h"
#include "engine/render/Render.h"
#include "engine/ui/ImmediateGui.h"
#include "menu/KTQ_BgRescale.h"
#include "menu/KTQ_CrossPromoUI.h"
#include "menu/KTQ_RateUs.h"
#include "menu/KTQ_SoundToggle.h"
#include "engine/Time.h"
#include "tests/menu/MenuTestSupport.h"

using menutest::MenuTest;

namespace {

struct Widgets : MenuTest {
    // The pictures and the clip are assigned inside the batch because the switch applies the
    // stored setting as it is created, and the tests read the result without running a frame.
    KTQ_SoundToggle* MakeToggle() {
        KTQ_SoundToggle* t = nullptr;
        Batch([&] {
            eng::GameObject* o = Obj("Sound");
            auto* source = o->AddComponent<eng::AudioSource>();
            // The source must stay silent by itself, so that sound events come only from the
            // switch.
            source->playOnAwake = false;
            t = o->AddComponent<KTQ_SoundToggle>();
            t->On_Sound = Picture("On", o);
            t->Off_Sound = Picture("Off", o);
            t->CLP = {"sounds/click.wav", 0.1f};
        });
        return t;
    }
    // Drain empties the queue, so a call returns the clicks since the previous call. Tests
    // therefore also call it to start counting afresh.
    std::vector<eng::SoundEvent> Clicks() {
        std::vector<eng::SoundEvent> out;
        for (const auto& e : world.Service<eng::AudioWorld>().Drain())
            if (e.kind == eng::SoundEvent::OneShot) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(Widgets, SoundSwitchPersistsAndSetsTheListenerVolume) {
    KTQ_SoundToggle* t = MakeToggle();
    EXPECT_TRUE(store->HasKey("SOUND"));
    // The default passed in is the opposite of the expected value, here and after each toggle
    // below, so a missing key cannot pass as a stored setting.
    EXPECT_TRUE(store->LoadBool("SOUND", false)) << "first launch: sound on";
    EXPECT_TRUE(t->On_Sound->Enabled());
    EXPECT_FALSE(t->Off_Sound->Enabled());
    EXPECT_FLOAT_EQ(eng::AudioListener::Volume(), 1);
    EXPECT_TRUE(Clicks().empty()) << "no click at creation";

    t->ToggleSound();
    EXPECT_FALSE(store->LoadBool("SOUND", true));
    EXPECT_FALSE(t->On_Sound->Enabled());
    EXPECT_TRUE(t->Off_Sound->Enabled());
    EXPECT_FLOAT_EQ(eng::AudioListener::Volume(), 0) << "the click of turning sound off is not heard";
    // The click is still raised as an event while the listener volume is 0; it is queued but not
    // audible.
    EXPECT_EQ(Clicks().size(), 1u);

    t->ToggleSound();
    EXPECT_TRUE(store->LoadBool("SOUND", false));
    EXPECT_FLOAT_EQ(eng::AudioListener::Volume(), 1);
    auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].clip, "sounds/click.wav");

    // A later scene's switch applies the stored setting again.
    t->ToggleSound();
    // The volume is put back by hand, so the 0 seen below can only come from the new switch
    // reading the stored "off".
    eng::AudioListener::SetVolume(1);
    ClearScene();
    KTQ_SoundToggle* again = MakeToggle();
    EXPECT_FLOAT_EQ(eng::AudioListener::Volume(), 0);
    EXPECT_TRUE(again->Off_Sound->Enabled());
}

TEST_F(Widgets, StarRowLightsTheTappedStarsAndOpensTheStoreFromFour) {
    app.SetPackageIdentifier("com.ktq.fps");
    const std::string page = "https://play.google.com/store/apps/details?id=com.ktq.fps";
    struct Case {
        int j, lit;
        bool opens;
    };
    // The number of lit stars equals j, and 0 or a negative j lights none. 3 and 4 lie on either
    // side of the limit for opening the store page.
    for (Case c : {Case{0, 0, false}, Case{-1, 0, false}, Case{3, 3, false}, Case{4, 4, true}, Case{5, 5, true}}) {
        ClearScene();
        KTQ_RateUs* row = nullptr;
        std::vector<eng::Image*> stars;
        Batch([&] {
            row = Obj("RateUs")->AddComponent<KTQ_RateUs>();
            for (int i = 0; i < 5; ++i) {
                stars.push_back(Picture("Star" + std::to_string(i)));
                // All stars start dark, so a lit one must come from StarClicked.
                stars.back()->SetEnabled(false);
                row->YesStarsImages.emplace_back(stars.back());
            }
        });
        // The list of opened pages carries over from case to case, so the check compares growth
        // and not the total.
        size_t opened = app.OpenedURLs().size();
        row->StarClicked(c.j);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[size_t(i)]->Enabled(), i < c.lit) << "j " << c.j << " star " << i;
        EXPECT_EQ(app.OpenedURLs().size(), opened + (c.opens ? 1 : 0)) << "j " << c.j;
        // In the first case nothing has been opened yet at this point, and reading the last
        // element of an empty list is undefined.
        if (c.opens) {
            EXPECT_EQ(app.OpenedURLs().back(), page);
        }
        row->RateUs();
        EXPECT_EQ(app.OpenedURLs().back(), page) << "the rate button opens the page whatever was tapped";
    }
}

namespace {

struct Promo : MenuTest {
    eng::Image* landscape = nullptr;
    eng::Image* icon = nullptr;
    eng::Text* name = nullptr;

    // The picture paths derive from the name, with the icon before the wide picture, so a test can
    // tell from a path which game and which of the two pictures is on show.
    static GamesData Game(const std::string& name, const std::string& bundle) {
        return {name, bundle, {"sprites/" + name + "_icon.png"}, {"sprites/" + name + "_wide.png"}};
    }
    // Without pictures the panel's three references stay unset. `landscape`, `icon` and `name`
    // then still hold what an earlier panel left in them and must not be read.
    KTQ_CrossPromoUI* MakePanel(std::vector<GamesData> games, bool withPictures = true) {
        auto data = std::make_shared<KTQ_CrossPromotionData>();
        data->gamesDatas = std::move(games);
        KTQ_CrossPromoUI* p = nullptr;
        Batch([&] {
            p = Obj("Promo")->AddComponent<KTQ_CrossPromoUI>();
            // The list has to be in place before the batch ends, because creating the panel
            // already counts as the first showing.
            p->_Data = {data, "data/promo.json"};
            if (withPictures) {
                landscape = Picture("Landscape");
                icon = Picture("Icon");
                name = Label("GameName");
                p->CrossPromoImageLandScape = landscape;
                p->SquairIcon = icon;
                p->GameName = name;
            }
        });
        return p;
    }
    // Activates the panel again, as the menu does when it shows the promotion.
    void ShowAgain(KTQ_CrossPromoUI* p) {
        // Only a change from inactive to active counts as a showing, so the panel must be hidden
        // on entry. The first frame after its creation sees to that, and the second call here
        // restores it for the next time.
        p->gameObject()->SetActive(true);
        p->gameObject()->SetActive(false);
    }
};

}  // namespace

TEST_F(Promo, EachShowingAdvancesAndSkipsThisApp) {
    app.SetPackageIdentifier("com.ktq.fps");
    KTQ_CrossPromoUI* p =
        MakePanel({Game("Racer", "com.ktq.racer"), Game("Fps", "com.ktq.fps"), Game("Golf", "com.ktq.golf")});
    // The first showing happens as the panel is created.
    EXPECT_EQ(name->text, "Racer");
    EXPECT_EQ(landscape->sprite.path, "sprites/Racer_wide.png");
    EXPECT_EQ(icon->sprite.path, "sprites/Racer_icon.png");
    EXPECT_EQ(p->url, "https://play.google.com/store/apps/details?id=com.ktq.racer");
    // The stored number is the position to try next: after Racer at 0 it is 1.
    EXPECT_EQ(store->LoadInt("PROMOAD", -1), 1);
    Frames(1);
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "the panel hides itself when it starts";

    ShowAgain(p);
    EXPECT_EQ(name->text, "Golf") << "this app's own entry is skipped";
    // Position 1 is this app, so the panel moves on to Golf at 2 and stores 3. With three games 3
    // is past the end, and the next showing starts over at 0.
    EXPECT_EQ(store->LoadInt("PROMOAD", -1), 3);
    ShowAgain(p);
    EXPECT_EQ(name->text, "Racer") << "past the end: the first game again";
    EXPECT_EQ(store->LoadInt("PROMOAD", -1), 1);

    p->OpenGameLink();
    EXPECT_TRUE(Opened("https://play.google.com/store/apps/details?id=com.ktq.racer"));
}

TEST_F(Promo, OddListsAndStoredPositions) {
    app.SetPackageIdentifier("com.ktq.fps");
    // The skip from 0 leads to 1, which is past the end and wraps to 0. The entry is then shown
    // without a second test, so a list of one cannot loop for ever.
    MakePanel({Game("Fps", "com.ktq.fps")});
    EXPECT_EQ(name->text, "Fps") << "a list of only this app shows it (the skip wraps back)";
    EXPECT_EQ(store->LoadInt("PROMOAD", -1), 1);

    ClearScene();
    store->SaveInt("PROMOAD", 7);  // the list was shortened since
    // Position 7 does not exist in a list of two, so the panel begins again at 0 and stores 1.
    MakePanel({Game("Racer", "com.ktq.racer"), Game("Golf", "com.ktq.golf")});
    EXPECT_EQ(name->text, "Racer");
    EXPECT_EQ(store->LoadInt("PROMOAD", -1), 1);

    ClearScene();
    store->SaveInt("PROMOAD", 1);
    KTQ_CrossPromoUI* bare = MakePanel({Game("Racer", "com.ktq.racer"), Game("Golf", "com.ktq.golf")}, false);
    EXPECT_EQ(bare->url, "https://play.google.com/store/apps/details?id=com.ktq.golf")
        << "a panel without pictures or name still links";

    ClearScene();
    // An empty list has no entry to wrap to. The panel reports it and leaves the link empty.
    KTQ_CrossPromoUI* empty = MakePanel({});
    EXPECT_TRUE(eng::Log::Contains("KTQ_CrossPromoUI 'Promo': the promotion list is missing or empty",
                                   eng::LogLevel::Error));
    EXPECT_TRUE(empty->url.empty());
}

TEST_F(Widgets, FontsAndColoursReachEveryActiveLabel) {
    eng::Text* a = nullptr;
    eng::Text* b = nullptr;
    eng::Text* hidden = nullptr;
    KTQ_AllFontsSettings* fonts = nullptr;
    Batch([&] {
        eng::GameObject* canvas = Obj("Canvas");
        a = Label("A", canvas);
        b = Label("B", Obj("Panel", canvas));
        eng::GameObject* off = Obj("Off", canvas);
        // The label itself is active and only its parent is switched off below, so this checks
        // activity through the whole chain of parents.
        hidden = Label("Hidden", off);
        off->SetActive(false);
        fonts = Obj("Fonts")->AddComponent<KTQ_AllFontsSettings>();
        fonts->FontForButtonsText = "Bangers";
        fonts->ColorForButtonsText = eng::Color(1, 0.5f, 0, 1);
    });
    // The settings object is not a parent of the canvas, so the labels are found across the scene
    // and not among its children.
    fonts->SetAllFontsInTheScene();
    for (eng::Text* t : {a, b}) {
        EXPECT_EQ(t->font, "Bangers");
        EXPECT_EQ(t->color, eng::Color(1, 0.5f, 0, 1));
    }
    EXPECT_EQ(hidden->font, "") << "a label on an inactive object is left alone";
}

TEST_F(Widgets, BackgroundStretchesToTheCameraViewAfterThreeTenthsOfGameTime) {
    // The view is 2 * 5 = 10 units high, and 10 / 1080 * 1920 = 17.78 units wide. Divided by the
    // sprite's width of 19.2 that gives 0.926.
    EXPECT_NEAR(KTQ_BgRescale::FitScale({{19.2f, 10.8f}, 5, 1920, 1080}).x, 10.0f / 1080 * 1920 / 19.2f, 1e-6);
    struct Case {
        eng::Vector2 sprite;
        float ortho;
        int w, h;
        float x, y;
    };
    // In the third row the view is 2 * 3 = 6 units high and 6 / 600 * 800 = 8 wide, so a 4 by 2
    // sprite needs 8 / 4 = 2 across and 6 / 2 = 3 up.
    const Case cases[] = {
        {{19.2f, 10.8f}, 5, 1920, 1080, 0.9259259f, 0.9259259f},
        {{10, 10}, 5, 1080, 1920, 0.5625f, 1.0f},  // portrait: stretched on each axis on its own
        {{4, 2}, 3, 800, 600, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        ClearScene();
        // The hook is static and is called later, during the frames, so it holds its own copy of
        // the case. Returning false stands for an object without a sprite.
        KTQ_BgRescale::viewSource = [c](const eng::GameObject& o, BgRescaleView& v) {
            if (o.name != "Background") return false;
            v = {c.sprite, c.ortho, c.w, c.h};
            return true;
        };
        KTQ_BgRescale* bg = nullptr;
        KTQ_BgRescale* plain = nullptr;
        Batch([&] {
            bg = Obj("Background")->AddComponent<KTQ_BgRescale>();
            // The starting scale of 2 shows that the fit replaces the old scale and does not
            // multiply it; z also goes from 2 to 1.
            bg->transform()->SetLocalScale(eng::Vector3(2, 2, 2));
            plain = Obj("NoSprite")->AddComponent<KTQ_BgRescale>();
            plain->transform()->SetLocalScale(eng::Vector3(2, 2, 2));
        });
        // At half speed: the 0.3 s are game time, 0.6 s of frames.
        eng::Time::SetTimeScale(0.5f);
        Frames(1);  // starts
        // 0.58 s of frames at half speed are 0.29 s of game time. The single frame that follows
        // adds the missing 0.01 s.
        Seconds(0.58);
        EXPECT_EQ(bg->transform()->localScale(), eng::Vector3(2, 2, 2)) << "not before 0.3 s of game time";
        Frames(1);
        eng::Vector3 s = bg->transform()->localScale();
        EXPECT_NEAR(s.x, c.x, 1e-5);
        EXPECT_NEAR(s.y, c.y, 1e-5);
        EXPECT_FLOAT_EQ(s.z, 1);
        EXPECT_EQ(plain->transform()->localScale(), eng::Vector3(2, 2, 2)) << "no sprite renderer: nothing changes";
    }
}

// Without a view source of its own the rescale reads the engine: the sprite
// renderer's rectangle, the main camera's orthographic size, the screen size.
TEST_F(Widgets, BackgroundReadsTheEnginesSpriteCameraAndScreen) {
    world.Service<eng::GuiLayer>().screenWidth = 1080;
    world.Service<eng::GuiLayer>().screenHeight = 1920;
    KTQ_BgRescale* bg = nullptr;
    Batch([&] {
        eng::GameObject* cam = Obj("Main Camera");
        cam->tag = "MainCamera";
        eng::Camera* c = cam->AddComponent<eng::Camera>();
        c->orthographic = true;
        c->orthographicSize = 4;
        // A second camera without the tag. Were its size of 99 used, the height scale would be 198
        // / 16 and not 8 / 16.
        Obj("Other Camera")->AddComponent<eng::Camera>()->orthographicSize = 99;
        eng::GameObject* back = Obj("Background");
        back->AddComponent<eng::SpriteRenderer>()->size = eng::Vector2(9, 16);
        bg = back->AddComponent<KTQ_BgRescale>();
    });
    Frames(1);
    // Runs a little past the 0.3 s wait, here at normal speed.
    Seconds(0.35);
    eng::Vector3 s = bg->transform()->localScale();
    // The view is 2 * 4 = 8 units high and 8 / 1920 * 1080 = 4.5 wide, so a 9 by 16 sprite is
    // scaled by 0.5 on both axes.
    EXPECT_NEAR(s.x, 8.0f / 1920 * 1080 / 9, 1e-5);
    EXPECT_NEAR(s.y, 8.0f / 16, 1e-5);
}
