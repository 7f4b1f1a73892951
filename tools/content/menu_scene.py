"""Scene 0, the menu: start screen (coins, sound, rating, promotion, hourly reward),
the paged level grid, the weapon shop, the loading screen with the mission briefing,
and the services that live in the menu (data container, progress saver, ads, events,
analytics)."""

from build_helpers import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, LEFT, RIGHT, TOP, TOP_LEFT, TOP_RIGHT, button,
                           call, comp, hide, image, label, mesh, obj, screen, show, ui)
from templates import LOOKS, WEAPONS, weapon_model

PAGE = 15  # level buttons on one page of the grid
BRIEF_X = -260  # the loading screen's briefing, left of the centre
THIS_GAME = "com.ktq.game"  # the app's own package identifier: its promotion entry is skipped


def ads_component():
    """The ad manager's settings: our house-ad units, the small banner at the bottom
    edge, the loading screen's rectangle at the top (clear of the briefing)."""
    return comp("KTQ_Advertisement", TestMode=False,
                MenuAndGamePlayBannerViewID="ktq-house/banner-menu-gameplay",
                LoadingBannerViewID="ktq-house/banner-loading",
                InterstialAdID="ktq-house/interstitial",
                RewardedAdID="ktq-house/rewarded",
                MenuAndGamePlayAdPosition="Bottom", LoadingBannerAdPosition="Top")


def level_button(k):
    col, row = k % 5, k // 5
    bid = "lvl%d" % k
    r = "#" + bid
    stars = [image("Star%d" % (s + 1), TOP, (-50 + 50 * s, -20), (44, 44), sprite="sprites/ui/star_on.png",
                   id="%s_s%d" % (bid, s + 1), active=False) for s in range(3)]
    return ui("Level%02d" % (k + 1), CENTER, (-480 + 240 * col, 190 - 200 * row), (200, 170), id=bid, comps=[
        comp("Image", color="#2f4f7f", sprite="sprites/ui/panel.png"),
        comp("Button", onClick=[call(r, "KTQ_LevelMenuOneButton", "SelectLevel")]),
        comp("KTQ_LevelMenuOneButton", levelNumnerUIText=r + "/Number", LockImage=r + "/Lock",
             star1="#%s_s1" % bid, star2="#%s_s2" % bid, star3="#%s_s3" % bid,
             CheckForStarsWithMissions=True, CheckForStarsWhenNoMissions=False),
    ], children=[
        label("Number", str(k + 1), CENTER, (0, 10), (180, 90), fontSize=64),
        image("Lock", CENTER, (0, 0), (90, 90), sprite="sprites/ui/lock.png", active=False),
    ] + stars)


def start_screen():
    stars = []
    for j in range(1, 6):
        stars.append(ui("Star%d" % j, BOTTOM, (-290 + 145 * (j - 1), 70), (136, 136), id="rate%d" % j, comps=[
            comp("Image", color="#ffffff", sprite="sprites/ui/star_off.png"),
            comp("Button", onClick=[call("#rateRow", "KTQ_RateUs", "StarClicked", j)])],
            children=[image("Lit", CENTER, (0, 0), (120, 120), sprite="sprites/ui/star_on.png", id="rateLit%d" % j,
                            enabled=False)]))
    # Above the bottom banner strip (the middle of the bottom edge is the banner's).
    rate_row = ui("RateUsRow", BOTTOM, (0, 300), (760, 200), id="rateRow", comps=[
        comp("KTQ_RateUs", YesStarsImages=["#rateLit%d" % j for j in range(1, 6)])],
        children=[label("Caption", "Enjoying the game? Rate us!", TOP, (0, -20), (760, 50), fontSize=32)] + stars)

    # Below the sound toggle and the page's settings button (top right corner).
    hourly = ui("HourlyRewardPanel", TOP_RIGHT, (-240, -350), (400, 300), id="hourly", comps=[
        comp("Image", color="#10161fd9", sprite="sprites/ui/panel.png"),
        comp("KTQ_HourlyRewardPanel", claimButton="#claim", infoText="#claimInfo", rewardText="#rewardText",
             rewardImage="#rewardImage", timerName="HOURLY_REWARD", timerSeconds=3600, randomReward=False,
             rewards=[{"amount": 100, "unit": "Coins", "picture": "sprites/ui/coin.png"}])],
        children=[
            image("Gift", TOP_LEFT, (70, -70), (90, 90), sprite="sprites/ui/gift.png"),
            label("Info", "Next reward soon", TOP, (50, -70), (280, 60), fontSize=30, id="claimInfo"),
            button("ClaimButton", "Claim", [], BOTTOM, (0, 84), (320, 136), color="#e0a526", id="claim",
                   interactable=False),
        ])

    promo_games = ui("MoreGamesButton", BOTTOM_LEFT, (220, 110), (340, 136), id="moreGames", comps=[
        comp("Image", color="#4a5563", sprite="sprites/ui/panel.png"),
        comp("Button", onClick=[show("#promo")])], children=[label("Label", "More Games", CENTER, (0, 0), (340, 136))])

    return screen("StartScreen", "Start", "Menu", False, id="start", color="#00000000", children=[
        image("Logo", TOP, (0, -150), (240, 240), sprite="sprites/ui/logo.png"),
        label("Title", "KTQ: Frontline Missions", TOP, (0, -320), (1100, 100), fontSize=72),
        button("PlayButton", "PLAY", [show("#levels"), hide("#start")], CENTER, (0, 20), (460, 150),
               color="#2e9e4f", fontSize=64),
        button("RateButton", "Rate", [call("#menu", "KTQ_MenuManager", "RateUs")], BOTTOM_RIGHT, (-210, 266),
               (300, 136), color="#e0a526"),
        button("ExitButton", "Quit", [call("#menu", "KTQ_MenuManager", "Exit")], BOTTOM_RIGHT, (-210, 110),
               (300, 136), color="#c0392b"),
        rate_row, hourly, promo_games,
    ])


def level_selection(level_count):
    grid = ui("LevelGrid", CENTER, (0, -20), (1300, 620), id="grid", comps=[
        comp("KTQ_LevelMenuOne", MaximumNumbersOfLevels=level_count)],
        children=[level_button(k) for k in range(PAGE)])
    return screen("LevelSelection", "LevelSelection", "Menu", False, id="levels", children=[
        label("Title", "Select Mission", TOP, (0, -80), (800, 90), fontSize=56),
        grid,
        button("PrevPage", "<", [call("#grid", "KTQ_LevelMenuOne", "Nextpage", -1)], LEFT, (110, -20), (150, 180),
               color="#4a5563", fontSize=72),
        button("NextPage", ">", [call("#grid", "KTQ_LevelMenuOne", "Nextpage", 1)], RIGHT, (-110, -20), (150, 180),
               color="#4a5563", fontSize=72),
        button("BackButton", "Back", [show("#start"), hide("#levels")], BOTTOM_LEFT, (200, 100), (280, 136),
               color="#4a5563"),
    ])


def property_bar(p):
    bid = "bar%d" % p
    return ui("PropertyBar%d" % (p + 1), LEFT, (330, 120 - 90 * p), (520, 70), id=bid, comps=[
        comp("KTQ_PropertyFill", FG_Fill="#%s/Back/Fill" % bid, PropertyName="#%s/Name" % bid)], children=[
        label("Name", "", LEFT, (100, 18), (200, 34), fontSize=24),
        image("Back", LEFT, (260, -14), (500, 22), color="#2a2f38", children=[
            image("Fill", CENTER, (0, 0), (500, 22), color="#f0b429", fill=0)]),
    ])


def shop_screen():
    models = [weapon_model(w, name=w["name"] + "Display", id="model%d" % k, scale=2.2, active=(k == 0))
              for k, w in enumerate(WEAPONS)]
    # The shown weapon turns slowly above the pedestal.
    turntable = obj("Turntable", id="turntable", position=[0, 1.3, -6.5], comps=[comp("Rotate")], children=models)
    return screen("ObjectSelection", "ObjectSelection", "Menu", False, id="shopScreen", color="#00000060",
                  on_show=[call("#shopCtl", "KTQ_Selectable_Info", "MenuIn")],
                  on_hide=[call("#shopCtl", "KTQ_Selectable_Info", "MenuOut")],
                  children=[
        turntable,
        label("Title", "Armory", TOP, (0, -80), (800, 90), fontSize=56),
        label("WeaponName", "", TOP, (0, -180), (900, 80), fontSize=48, id="weaponName"),
        # The bars stand in from the left edge (their box's own left side on the anchor),
        # the browse arrows beside the weapon's name above them.
        ui("Properties", LEFT, (40, 0), (700, 500), pivot=[0, 0.5], children=[property_bar(p) for p in range(4)]),
        button("PreviousWeapon", "<", [call("#shopCtl", "KTQ_Selectable_Info", "NextPrivious", -1)], TOP,
               (-520, -200), (150, 150), color="#4a5563", fontSize=72),
        button("NextWeapon", ">", [call("#shopCtl", "KTQ_Selectable_Info", "NextPrivious", 1)], TOP,
               (520, -200), (150, 150), color="#4a5563", fontSize=72),
        # Price, buy and use at the bottom right, clear of the banner strip in the middle.
        ui("PriceTag", BOTTOM_RIGHT, (-250, 250), (300, 80), id="priceTag", active=False, comps=[
            comp("Image", color="#00000080", sprite="sprites/ui/panel.png")], children=[
            image("Coin", LEFT, (40, 0), (50, 50), sprite="sprites/ui/coin.png"),
            label("Price", "0", CENTER, (30, 0), (200, 70), fontSize=40, id="price")]),
        button("BuyButton", "Buy", [call("#shopCtl", "KTQ_Selectable_Info", "BuyObject")], BOTTOM_RIGHT, (-250, 120),
               (400, 140), color="#e0a526", id="buy", active=False, fontSize=48),
        # Use: the weapon goes into the level, the loading screen comes up and the level loads.
        button("UseButton", "Use", [call("#shopCtl", "KTQ_Selectable_Info", "UseObject"),
                                    call("#menu", "KTQ_MenuManager", "LoadScene", 0)], BOTTOM_RIGHT, (-250, 120),
               (400, 140), color="#2e9e4f", id="use", active=False, fontSize=48),
        button("BackButton", "Back", [show("#levels"), hide("#shopScreen")], BOTTOM_LEFT, (200, 100), (280, 136),
               color="#4a5563"),
    ])


def shop_controller():
    return obj("ShopController", id="shopCtl", comps=[
        comp("KTQ_Selectable_Info", buyBtn="#buy", UseBtn="#use", PriceTag="#priceTag",
             Objects=["#model%d" % k for k in range(len(WEAPONS))], PriceText="#price",
             SelectableName="#weaponName", kTQ_PropertyFills=["#bar%d" % p for p in range(4)],
             SelectableProperties=["data/shop/%s.json" % w["key"] for w in WEAPONS],
             NumberOfUnlockedGunsInTheBugining=2)])


def loading_screen():
    # The briefing keeps to the left: the right side is the place of the large ad unit
    # the loading screen shows.
    lines = [label("Line%d" % (i + 1), "", CENTER, (BRIEF_X + 40, 120 - 80 * i), (900, 60), fontSize=34,
                   id="brief%d" % i) for i in range(3)]
    ticks = [image("Tick%d" % (i + 1), CENTER, (BRIEF_X - 470, 120 - 80 * i), (56, 56), sprite="sprites/ui/tick.png",
                   id="tick%d" % i, enabled=False) for i in range(3)]
    boxes = [image("Box%d" % (i + 1), CENTER, (BRIEF_X - 470, 120 - 80 * i), (60, 60), color="#ffffff30")
             for i in range(3)]
    return screen("LoadingScreen", "Loading", "Menu", False, id="loading", color="#0b0e14",
                  comps=[comp("KTQ_LoadingScreen", LevelInfoTextInLoading=["#brief%d" % i for i in range(3)],
                              Ticks=["#tick%d" % i for i in range(3)])],
                  on_show=[call("#loading", "KTQ_LoadingScreen", "SetAllLevelUIForLoadingScreen"),
                           call("#ads", "KTQ_Advertisement", "ShowLoadingBannerAd")],
                  on_hide=[call("#ads", "KTQ_Advertisement", "HideLoadingBannerAd")],
                  children=[label("Title", "Mission Briefing", TOP, (BRIEF_X, -120), (900, 90), fontSize=56)] + boxes +
                  lines + ticks + [
        label("Progress", "Loading progress: 0 %", BOTTOM, (BRIEF_X, 270), (800, 60), fontSize=32, id="loadText"),
        image("BarBack", BOTTOM, (BRIEF_X, 200), (1000, 36), color="#2a2f38", children=[
            image("Bar", CENTER, (0, 0), (1000, 36), color="#2f9e44", fill=0, id="loadBar")]),
    ])


def notification_screen():
    return screen("Notification", "Notification", "Menu", False, id="notice", color="#00000000", size=(800, 160),
                  fade=0.2, children=[
        image("Panel", CENTER, (0, 0), (800, 160), color="#8a2a2ae0", sprite="sprites/ui/panel.png"),
        label("Text", "Not enough coins! Clear missions to earn more.", CENTER, (0, 0), (780, 140), fontSize=34)])


def hourly_reward_screen():
    return screen("HourlyReward", "HourlyReward", "Menu", False, id="rewardScreen", color="#000000a0", children=[
        image("Panel", CENTER, (0, 0), (700, 460), color="#10161f", sprite="sprites/ui/panel.png"),
        label("Title", "Hourly Reward", CENTER, (0, 150), (600, 70), fontSize=48),
        image("RewardImage", CENTER, (0, 40), (120, 120), sprite="sprites/ui/coin.png", id="rewardImage"),
        label("RewardText", "", CENTER, (0, -60), (600, 60), fontSize=36, id="rewardText"),
        button("OkButton", "OK", [hide("#rewardScreen")], CENTER, (0, -130), (280, 136), color="#2e9e4f"),
    ])


def promo_panel():
    return ui("CrossPromotion", CENTER, (0, 0), (1000, 640), id="promo", comps=[
        comp("ScreenElement", elementName="CrossPromo", categoryName="Menu", startVisible=True),
        comp("Image", color="#141a24f0", sprite="sprites/ui/panel.png"),
        comp("KTQ_CrossPromoUI", CrossPromoImageLandScape="#promoLand", SquairIcon="#promoIcon",
             _Data="data/promo/games.json", GameName="#promoName")], children=[
        label("Header", "More Games", TOP, (0, -40), (600, 60), fontSize=40),
        image("LandScape", CENTER, (-40, 40), (760, 300), id="promoLand"),
        image("Icon", BOTTOM_LEFT, (90, 90), (120, 120), id="promoIcon"),
        label("GameName", "", BOTTOM, (-40, 90), (460, 60), fontSize=36, id="promoName"),
        button("GetButton", "Get it", [call("#promo", "KTQ_CrossPromoUI", "OpenGameLink")], BOTTOM_RIGHT,
               (-170, 90), (260, 136), color="#2e9e4f"),
        button("CloseButton", "X", [hide("#promo")], TOP_RIGHT, (-70, -70), (136, 136), color="#c0392b"),
    ])


def top_bar():
    # A full-screen box: its corners stay at the window's corners in any shape of window.
    # The top right corner itself is the page's settings button.
    return ui("TopBar", CENTER, (0, 0), (1920, 1080), children=[
        image("CoinIcon", TOP_LEFT, (80, -70), (70, 70), sprite="sprites/ui/coin.png"),
        label("Coins", "0", TOP_LEFT, (240, -70), (240, 70), fontSize=48, id="coins"),
        ui("SoundToggle", TOP_RIGHT, (-260, -93), (136, 136), id="sound", comps=[
            comp("AudioSource", playOnAwake=False, volume=0.8),
            comp("KTQ_SoundToggle", On_Sound="#soundOn", Off_Sound="#soundOff", CLP="sounds/toggle.wav"),
            comp("Button", onClick=[call("#sound", "KTQ_SoundToggle", "ToggleSound")])], children=[
            image("On", CENTER, (0, 0), (80, 80), sprite="sprites/ui/sound_on.png", id="soundOn"),
            image("Off", CENTER, (0, 0), (80, 80), sprite="sprites/ui/sound_off.png", id="soundOff",
                  enabled=False)]),
    ])


def backdrop():
    return [
        obj("Main Camera", id="camera", tag="MainCamera", position=[0, 1.6, -11], comps=[
            comp("Camera", fieldOfView=50, background="#1a2230"), comp("AudioListener")]),
        obj("Sun", rotation=[50, -30, 0], comps=[comp("Light", kind="Directional", intensity=1.1,
                                                       color="#fff1dc")]),
        obj("Ambient", comps=[comp("Light", kind="Ambient", intensity=0.45, color="#9fb4d8")]),
        obj("ShowcaseLamp", position=[0, 4, -7], comps=[comp("Light", kind="Point", intensity=2.2, range=9,
                                                               color="#ffd9a0"),
                                                          comp("Lightflicker", minFlickerIntensity=1.8,
                                                               maxFlickerIntensity=2.4)]),
        obj("Floor", position=[0, 0, 0], comps=[mesh("Plane", [40, 1, 40], "#4d5560")]),
        obj("Pedestal", position=[0, 0.45, -6.5], comps=[mesh("Cylinder", [2.2, 0.9, 2.2], "#3d4452")]),
        obj("BackWall", position=[0, 4, 2], comps=[mesh("Box", [30, 8, 0.5], "#6b7078")]),
        obj("CrateLeft", position=[-4.5, 0.6, -4], rotation=[0, 20, 0], comps=[mesh("Box", [1.2, 1.2, 1.2],
                                                                                   "#7a5c34")]),
        obj("CrateRight", position=[4.2, 0.5, -3.5], rotation=[0, -12, 0], comps=[mesh("Box", [1, 1, 1],
                                                                                     "#5e4a2d")]),
    ]


def dressing():
    """The menu backdrop's props, after every object the game reads (their places
    in the document stay as they were)."""
    return [
        # A bay door with hazard stripes, lamps over it.
        obj("BayDoor", position=[0, 2.6, 1.7], comps=[mesh("Box", [7, 5.2, 0.2], "#4d5560")]),
        obj("DoorSill", position=[0, 0.15, 1.55], comps=[mesh("Box", [7.4, 0.3, 0.1], "#e0b020")]),
    ] + [obj("Stripe%d" % k, position=[-3.3 + 0.6 * k, 5.35, 1.55], rotation=[0, 0, 45],
             comps=[mesh("Box", [0.18, 0.6, 0.05], "#e0b020" if k % 2 else "#1b1d20", shadows=False)])
         for k in range(12)] + [
        obj("LampL", position=[-4.6, 5.8, 1.5], comps=[mesh("Sphere", [0.35, 0.35, 0.35], "#ffb35c", emission=1.5,
                                                           shadows=False),
                                                      comp("Light", kind="Point", color="#ffb35c", intensity=1.4,
                                                           range=8)]),
        obj("LampR", position=[4.6, 5.8, 1.5], comps=[mesh("Sphere", [0.35, 0.35, 0.35], "#ffb35c", emission=1.5,
                                                          shadows=False)]),
        # Crates stacked left, barrels and sandbags right.
        obj("CrateStack1", position=[-7, 0.75, -0.5], rotation=[0, 8, 0], comps=[mesh("Box", [1.5, 1.5, 1.5],
                                                                                    "#7a5c34")]),
        obj("CrateStack2", position=[-5.5, 0.6, 0.2], rotation=[0, -14, 0], comps=[mesh("Box", [1.2, 1.2, 1.2],
                                                                                      "#6b5533")]),
        obj("CrateStack3", position=[-6.6, 2.1, -0.3], rotation=[0, 30, 0], comps=[mesh("Box", [1.2, 1.2, 1.2],
                                                                                      "#6b5533")]),
    ] + [obj("Barrel%d" % k, position=[x, 0.55, z], comps=[mesh("Cylinder", [0.75, 1.1, 0.75], c)])
         for k, (x, z, c) in enumerate([(6.2, -0.6, "#c2562b"), (7.1, -0.1, "#2d5b8a"), (6.6, 0.8, "#c2562b"),
                                        (5.4, 0.6, "#e0b020")])] + [
        obj("Sandbag%d" % k, position=[2.4 + 0.9 * (k % 4), 0.22 + 0.4 * (k // 4), 0.9],
            comps=[mesh("Capsule", [0.45, 0.9, 0.45], "#a8956a")], rotation=[0, 0, 90])
        for k in range(7)] + [
        # Two soldiers stand guard by the door, a plant grows in the corner (drawn
        # by the page as its animated characters; nothing here fights).
        obj("GuardLeft", position=[-2.6, 0, -1.2], rotation=[0, 160, 0],
            comps=[comp("CharacterLook", **LOOKS["soldier"])]),
        obj("GuardRight", position=[3.0, 0, -0.6], rotation=[0, 200, 0],
            comps=[comp("CharacterLook", **LOOKS["heavy"])]),
        obj("CornerPlant", position=[-9, 0, 0.3], rotation=[0, 150, 0], comps=[comp("CharacterLook", **LOOKS["plant"])]),
    ]


def services(level_paths, scene_count):
    return [
        obj("MenuManager", id="menu", comps=[
            comp("KTQ_MenuManager", CoinsText="#coins", LoadingScenePersentageText="#loadText",
                 LoadingImage="#loadBar")]),
        # Kept alive across scene loads: the level scenes read the definitions from it.
        obj("DataContainer", id="container", comps=[
            comp("KTQ_DataContainerFromMenu", kTQ_LevelInfos=level_paths, NumberOfScens=scene_count)]),
        obj("ProgressSaver", id="saver", comps=[comp("KTQ_LevelInfoSaverAndLoader")]),
        obj("EventManager", id="events", comps=[comp("KTQ_EventManager")]),
        obj("Ads", id="ads", comps=[ads_component()]),
        obj("Analytics", id="analytics", comps=[comp("KTQ_Analytics")]),
        shop_controller(),
    ]


def menu_scene(level_paths, scene_count):
    canvas = ui("Canvas", CENTER, (0, 0), (1920, 1080), children=[
        start_screen(), level_selection(len(level_paths)), shop_screen(), loading_screen(), hourly_reward_screen(),
        promo_panel(), notification_screen(), top_bar()])
    return {"name": "Menu", "objects": backdrop() + services(level_paths, scene_count) + [canvas] + dressing()}


def promo_data():
    games = [
        ("Zombie Ops", "com.ktq.zombieops", "zombie_ops"),
        ("KTQ: Frontline Missions", THIS_GAME, "strike_mission"),
        ("Sky Racer", "com.ktq.skyracer", "sky_racer"),
        ("Tank Siege", "com.ktq.tanksiege", "tank_siege"),
    ]
    return {"type": "KTQ_CrossPromotionData", "fields": {"gamesDatas": [
        {"GameName": n, "BundleID": b, "Icon": "sprites/promo/%s_icon.png" % k,
         "LandScape": "sprites/promo/%s_land.png" % k} for n, b, k in games]}}
