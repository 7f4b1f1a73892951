"""The level scenes: one builder for what every level scene holds (gameplay manager
and wave spawner, the player's rig with its five weapons and spawn-point sensor, the
HUD with its end-of-level screens, pause, revive offer, briefing and loading screen),
fed by a layout that makes each scene its own place (floor, walls, cover, lights,
player spawn point groups with their enemy spawn points, patrol routes)."""

import math

from build_helpers import (BOTTOM, BOTTOM_RIGHT, CENTER, LEFT, TOP, TOP_LEFT, TOP_RIGHT, button, call, comp, hide, image,
                           label, mesh, obj, screen, show, ui)
from menu_scene import ads_component
from templates import IGNORE_RAYCAST, WEAPONS

PLAYER_LAYER = 11
SPAWN_TAG = "SpawnPoint"


# ---------------------------------------------------------------- player

def player(pos, yaw, tutorial=False):
    weapons = [obj("Hands", id="hands", comps=[comp("Weapon", weaponName="Hands", unarmed=True, haveWeapon=True)])]
    for k, w in enumerate(WEAPONS):
        kit = dict(w["kit"])
        weapons.append(obj(w["name"], id="gun%d" % (k + 1), position=[0.28, -0.25, 0.5], comps=[
            comp("Weapon", weaponName=w["name"], haveWeapon=False, emptySound="sounds/empty.wav",
                 reloadSound="sounds/reload.wav", **kit)], children=[
            obj("Model", comps=[mesh("Box", w["size"], w["color"], shadows=False),
                                comp("ModelLook", model=w["key"])])]))
    camera = obj("Main Camera", id="camera", tag="MainCamera", position=[0, 1.6, 0], comps=[
        comp("Camera", fieldOfView=65, nearClip=0.05, farClip=300, background="#8fb3d9"),
        comp("AudioListener"),
        comp("CameraControl", playerObj="#player", sensitivity=2, minimumPitch=-75, maximumPitch=75),
        comp("CameraRig", player="#player", weapons="#weapons", cameraControl="#camera"),
    ], children=[obj("Weapons", id="weapons", comps=[
        comp("WeaponSet", weaponOrder=["#hands"] + ["#gun%d" % (k + 1) for k in range(5)], switchTime=0.35,
             numberKeys=True)], children=weapons)])
    # The spawn-point sensor sits ahead of the player: its sphere covers what the
    # player looks towards, so enemies never appear in plain sight.
    sensor = obj("SpawnPointSensor", id="sensor", position=[0, 1, 11], comps=[
        comp("RangeSensor", SensorRange=12.5, DetectsOnLayers=1 << IGNORE_RAYCAST, AllowedTags=[SPAWN_TAG],
             PulseMode=0),
        comp("PlayerDetectSpawnpoint")])
    return obj("Player", id="player", tag="Player", layer=PLAYER_LAYER, position=list(pos), rotation=[0, yaw, 0],
               comps=[
        comp("CharacterController", center=[0, 1, 0], height=2, radius=0.4),
        comp("PlayerCharacter", hitPoints=100, maximumHitPoints=100, reviveOffer=True, walkSpeed=4.5, runSpeed=7,
             painSounds=["sounds/hurt1.wav", "sounds/hurt2.wav", "sounds/hurt3.wav"],
             deathSound="sounds/player_death.wav", **jump_prompts(tutorial)),
        comp("RadarMarker", color="#40ff60", size=1.2),
    ], children=[camera, sensor])


def jump_prompts(tutorial):
    """The first level's tutorial counts how long the jump is held (Space and the touch
    JUMP button both hold the "Jump" button): its press and release go to the tutorial."""
    if not tutorial:
        return {}
    return {"onJumpPressed": [call("#tutorial", "KTQ_Tutorial", "JumpStart")],
            "onJumpReleased": [call("#tutorial", "KTQ_Tutorial", "JumpEnd")]}


# ---------------------------------------------------------------- spawn points and routes

def footprints(environment):
    """Ground rectangles (centre x, z, half sizes, turn about Y) of the solid blocks:
    where nothing may spawn and no patrol leg may run."""
    out = []
    for o in environment:
        comps = o.get("components", [])
        box = next((c for c in comps if c["type"] in ("BoxCollider", "CapsuleCollider")), None)
        if not box or box.get("isTrigger") or o["name"] == "Floor" or o["name"].startswith("Wall"):
            continue
        x, _, z = o["position"]
        if box["type"] == "CapsuleCollider":
            out.append((x, z, box["radius"], box["radius"], 0.0))
            continue
        sx, _, sz = box["size"]
        yaw = (o.get("rotation") or [0, 0, 0])[1]
        out.append((x, z, sx / 2, sz / 2, math.radians(yaw)))
    return out


def blocked(x, z, boxes, margin=1.0):
    for cx, cz, hx, hz, yaw in boxes:
        dx, dz = x - cx, z - cz
        lx = dx * math.cos(yaw) - dz * math.sin(yaw)
        lz = dx * math.sin(yaw) + dz * math.cos(yaw)
        if abs(lx) <= hx + margin and abs(lz) <= hz + margin:
            return True
    return False


MIN_SPAWN_DISTANCE = 9  # enemies never appear closer to the player's start than this
MIN_SPAWN_SPACING = 3


def place(gx, gz, dist, bearing, bounds, boxes, taken):
    """The nearest usable spot to (dist, bearing) from the group: inside the walls, off
    cover, not too near the player's start or another spawn point; None when there is none."""
    hw, hd = bounds
    for scale in (1, 0.9, 1.1, 0.8, 1.2, 0.7, 1.3):
        for turn in (0, 10, -10, 20, -20, 30, -30, 45, -45, 60, -60):
            a = math.radians(bearing + turn)
            x, z = gx + dist * scale * math.sin(a), gz + dist * scale * math.cos(a)
            if abs(x) > hw - 2 or abs(z) > hd - 2 or blocked(x, z, boxes):
                continue
            if math.hypot(x - gx, z - gz) < MIN_SPAWN_DISTANCE:
                continue
            if any(math.hypot(x - tx, z - tz) < MIN_SPAWN_SPACING for tx, tz in taken):
                continue
            return x, z
    return None


def spawn_group(n, pos, yaw, points, color, bounds, boxes):
    """A player spawn point group facing `yaw`, with enemy spawn points at (distance,
    bearing in degrees from the group's facing), kept inside the walls and off the cover."""
    kids = []
    gx, _, gz = pos
    ya = math.radians(yaw)
    taken = []
    for dist, bearing in points:
        spot = place(gx, gz, dist, yaw + bearing, bounds, boxes, taken)
        if spot is None:
            continue
        taken.append(spot)
        k = len(taken) - 1
        wx, wz = spot
        dx, dz = wx - gx, wz - gz
        # Local coordinates under the group's turn about Y.
        lx = dx * math.cos(ya) - dz * math.sin(ya)
        lz = dx * math.sin(ya) + dz * math.cos(ya)
        kids.append(obj("EnemySpawn%d" % (k + 1), tag=SPAWN_TAG, layer=IGNORE_RAYCAST,
                        position=[round(lx, 2), 0.05, round(lz, 2)], comps=[
            comp("KTQ_Spawnpoint", GizmosColor="#ff4040", DebugCube="#g%d_p%d/Marker" % (n, k)),
            comp("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.2, 2, 1.2]),
        ], id="g%d_p%d" % (n, k), children=[
            obj("Marker", position=[0, 0.02, 0], comps=[mesh("Cylinder", [1.0, 0.02, 1.0], "#60303026",
                                                             shadows=False)])]))
    if len(kids) < 4:
        raise SystemExit("player spawn point group %d: only %d enemy spawn points fit" % (n + 1, len(kids)))
    return obj("PlayerSpawn%d" % (n + 1), id="group%d" % n, position=list(pos), rotation=[0, yaw, 0],
               comps=[comp("KTQ_PlayerSpawnPoints", GizmosColor=color)], children=kids)


def check_routes(name, routes, boxes):
    """Patrol legs must not run through cover: the kit's agents walk straight lines."""
    for n, pts in enumerate(routes):
        loop = pts + pts[:1]
        for (x0, z0), (x1, z1) in zip(loop, loop[1:]):
            for t in range(0, 21):
                x, z = x0 + (x1 - x0) * t / 20, z0 + (z1 - z0) * t / 20
                if blocked(x, z, boxes, margin=0.5):
                    raise SystemExit("%s: patrol route %d runs through cover near (%.1f, %.1f)" % (name, n + 1, x, z))


def route(n, points):
    rid = "route%d" % n
    return obj("PatrolRoute%d" % (n + 1), id=rid, comps=[
        comp("WaypointGroup", wayPoints=["#%s/W%d" % (rid, k + 1) for k in range(len(points))]),
        comp("KTQ_WayPointRegistery")],
        children=[obj("W%d" % (k + 1), position=[p[0], 0, p[1]]) for k, p in enumerate(points)])


# ---------------------------------------------------------------- HUD and screens

def mission_rows(prefix, anchor, pos, scale=1.0):
    """Three mission lines with their indicators: cleared, head shots, time."""
    rows = []
    texts = ["Clear every wave", "", ""]
    for i in range(3):
        # An empty star under each mark: a star not earned shows as an outline.
        rows.append(image("%sSlot%d" % (prefix, i + 1), anchor, (pos[0], pos[1] - 60 * i * scale),
                          (44 * scale, 44 * scale), sprite="sprites/ui/star_off.png"))
        rows.append(image("%sMark%d" % (prefix, i + 1), anchor, (pos[0], pos[1] - 60 * i * scale),
                          (44 * scale, 44 * scale), sprite="sprites/ui/star_on.png", id="%s_m%d" % (prefix, i),
                          enabled=False))
        rows.append(label("%sText%d" % (prefix, i + 1), texts[i], anchor, (pos[0] + 330 * scale, pos[1] - 60 * i * scale),
                          (580 * scale, 50 * scale), fontSize=int(28 * scale), id="%s_t%d" % (prefix, i)))
    return rows


def end_buttons(prefix, ops, own):
    """Leave buttons of an end screen; each brings up the loading screen and takes its
    own screen away first, so a second tap during the load's wait cannot leave twice
    (a doubled next-level tap would skip a level)."""
    looks = {"NextLevel": ("Next Level", "#2e9e4f"), "Restart": ("Restart", "#e0a526"),
             "MainMenu": ("Main Menu", "#4a5563")}
    out = []
    for i, op in enumerate(ops):
        text, color = looks[op]
        x = (i - (len(ops) - 1) / 2) * 380
        calls = [show("#loadingScreen"), hide(own), call("#gui", "KTQ_GUI_Manager", op)]
        # Above the bottom banner strip.
        out.append(button(prefix + op + "Button", text, calls, BOTTOM, (x, 260), (340, 136), color=color))
    return out


def hud(tutorial):
    g = "#gui"
    hud_group = ui("HudGroup", CENTER, (0, 0), (1920, 1080), id="hudGroup", comps=[comp("CanvasGroup", alpha=0)],
                   children=[
        ui("KillPanel", TOP, (0, -50), (520, 80), comps=[comp("Image", color="#00000070",
                                                             sprite="sprites/ui/panel.png")], children=[
            label("EnemyCount", "Enemy Killed 0/0", CENTER, (0, 0), (500, 70), fontSize=36, id="enemyCount")]),
        label("HeadShots", "0/0", TOP_LEFT, (230, -60), (240, 60), fontSize=34, id="headShots"),
        image("HeadShotIcon", TOP_LEFT, (60, -60), (56, 56), sprite="sprites/ui/star_on.png"),
        # Left of the pause button and the page's settings button beside it.
        label("Timer", "00:00", TOP_RIGHT, (-480, -80), (240, 70), fontSize=48, id="timer"),
        image("CrossHair", CENTER, (0, 0), (64, 64), sprite="sprites/ui/crosshair.png", color="#00ff00",
              id="crossHair"),
        ui("Missions", TOP_LEFT, (360, -210), (700, 220), children=mission_rows("hud", TOP_LEFT, (40, -30), 1.0)),
        # Above the touch fire and jump buttons of the bottom right corner, never under them.
        ui("AutoShoot", BOTTOM_RIGHT, (-170, 640), (280, 136), id="autoShoot", comps=[
            comp("Image", color="#00000070", sprite="sprites/ui/panel.png"),
            comp("Toggle", isOn=True, onValueChanged=[call(g, "KTQ_GUI_Manager", "AutoShootValueChange")])],
           children=[
            # Left of the toggle's check box.
            label("On", "AUTO: ON", CENTER, (-40, 0), (190, 136), fontSize=32, color="#7CFC7C", id="autoOn"),
            label("Off", "AUTO: OFF", CENTER, (-40, 0), (190, 136), fontSize=32, color="#ff8080", id="autoOff",
                  active=False)]),
        # The top right corner (the page's settings button moves beside it in a level).
        button("PauseButton", "II", [call(g, "KTQ_GUI_Manager", "GamePaused"), show("#pause")], TOP_RIGHT,
               (-98, -93), (136, 136), color="#10161fd9", fontSize=48),
    ])

    # Red flash of a slow-motion head shot, transparent until then.
    flash = image("HeadShotFlash", CENTER, (0, 0), (1920, 1080), color="#ffffff00",
                  sprite="sprites/ui/headshot_flash.png", id="headFlash")

    briefing_lines = [label("Line%d" % (i + 1), "", CENTER, (40, 120 - 80 * i), (900, 60), fontSize=34,
                            id="bl%d" % i) for i in range(3)]
    # A box for each mission: the earned ones get their tick in it.
    briefing_boxes = [image("Box%d" % (i + 1), CENTER, (-470, 120 - 80 * i), (60, 60), color="#ffffff30")
                      for i in range(3)]
    briefing_ticks = [image("Tick%d" % (i + 1), CENTER, (-470, 120 - 80 * i), (56, 56), sprite="sprites/ui/tick.png",
                            id="bt%d" % i, enabled=False) for i in range(3)]
    briefing = screen("Briefing", "Briefing", "GamePlay", False, id="briefing", color="#0b0e14d8", fade=0.3,
                      comps=[comp("KTQ_LodingScreenUI", LevelInfoTextInLoading=["#bl%d" % i for i in range(3)],
                                  Ticks=["#bt%d" % i for i in range(3)])],
                      on_show=[call("#briefing", "KTQ_LodingScreenUI", "UpdateLoadingUI")],
                      children=[label("Title", "Mission", TOP, (0, -160), (900, 90), fontSize=60)] +
                      briefing_boxes + briefing_lines + briefing_ticks + [
        # Starting the level: the waves begin, the HUD fades in.
        button("StartButton", "Start Mission", [call("#gameplay", "KTQ_GamePlayManager", "StartLevel"),
                                                hide("#briefing")], BOTTOM, (0, 250), (480, 140),
               color="#2e9e4f", fontSize=52)])

    pause = screen("PauseScreen", "Pause", "GamePlay", False, id="pause", color="#000000b0", children=[
        label("Title", "Paused", CENTER, (0, 290), (600, 100), fontSize=72),
        button("ResumeButton", "Resume", [call(g, "KTQ_GUI_Manager", "GameResumed"), hide("#pause")], CENTER,
               (0, 120), (440, 136), color="#2e9e4f"),
        button("PauseRestartButton", "Restart", [show("#loadingScreen"), hide("#pause"), call(g, "KTQ_GUI_Manager", "Restart")],
               CENTER, (0, -30), (440, 136), color="#e0a526"),
        button("PauseMainMenuButton", "Main Menu", [show("#loadingScreen"), hide("#pause"), call(g, "KTQ_GUI_Manager", "MainMenu")],
               CENTER, (0, -180), (440, 136), color="#4a5563"),
    ])

    # Skipping opens one second into each offer's six (SkipEnableAfterSeconds 5): long
    # enough that a tap meant for the fight does not decline the revive by accident.
    revive = screen("RevivePannel", "RevivePannel", "GamePlay", False, id="revive", color="#300000c0",
                    comps=[comp("KTQ_RevivePannel", SkipButton="#skip", ReviveCountText="#reviveCount",
                                MaxCountDown=6, SkipEnableAfterSeconds=5, CountDown=6)],
                    on_show=[call("#revive", "KTQ_RevivePannel", "OnInAnimationStart")],
                    on_hide=[], children=[
        label("Title", "You are badly hurt!", CENTER, (0, 310), (900, 90), fontSize=60),
        label("Hint", "Watch a short video to heal and fight on", CENTER, (0, 230), (1000, 60), fontSize=36),
        label("Count", "5", CENTER, (0, 100), (200, 120), fontSize=96, id="reviveCount"),
        # The panel shows the rewarded video itself and heals on its reward.
        button("WatchButton", "Revive", [call("#revive", "KTQ_RevivePannel", "watchRewardedButtonPressed")],
               CENTER, (0, -70),
               (440, 140), color="#2e9e4f", fontSize=48),
        button("SkipButton", "Skip", [call("#revive", "KTQ_RevivePannel", "SkipVid")], CENTER, (0, -230),
               (320, 136), color="#4a5563", id="skip", interactable=False),
    ])

    cleared = screen("LevelClearedScreen", "LevelCleared", "GamePlay", False, id="cleared", color="#0b1a10e0",
                     children=[
        label("Title", "Level Completed", TOP, (0, -120), (900, 90), fontSize=64, id="clearedTitle"),
        # "10 x h": ten coins for each of the h head shots.
        label("HeadShotCaption", "Head shots (10 coins each)", CENTER, (-330, 230), (520, 60), fontSize=34),
        label("HeadShotBonus", "10 x 0", CENTER, (30, 230), (200, 60), fontSize=36, id="hsBonus"),
        label("HeadShotBonusTotal", "0", CENTER, (250, 230), (200, 60), fontSize=36, id="hsBonusTotal"),
        label("TotalCaption", "Total bonus", CENTER, (-330, 160), (520, 60), fontSize=36),
        label("TotalBonus", "150", CENTER, (250, 160), (200, 60), fontSize=44, color="#ffd447", id="totalBonus"),
        image("BonusCoin", CENTER, (400, 160), (56, 56), sprite="sprites/ui/coin.png"),
    ] + mission_rows("clr", CENTER, (-340, 60)) + end_buttons("Cleared", ["NextLevel", "Restart", "MainMenu"], "#cleared"))

    rate_stars = []
    for j in range(1, 6):
        rate_stars.append(ui("Star%d" % j, CENTER, (-290 + 145 * (j - 1), 170), (136, 136), comps=[
            comp("Image", color="#ffffff", sprite="sprites/ui/star_off.png"),
            comp("Button", onClick=[call("#rateUs", "KTQ_RateUs", "StarClicked", j)])],
            children=[image("Lit", CENTER, (0, 0), (120, 120), sprite="sprites/ui/star_on.png", id="rl%d" % j,
                            enabled=False)]))
    rate = screen("RateUsScreen", "RateUs", "GamePlay", False, id="rateUs", color="#101830e8",
                  comps=[comp("KTQ_RateUs", YesStarsImages=["#rl%d" % j for j in range(1, 6)])], children=[
        label("Title", "Mission complete! Enjoying the game?", TOP, (0, -120), (1200, 90), fontSize=54),
        label("Ask", "Rate us with five stars", CENTER, (0, 280), (800, 60), fontSize=34),
    ] + rate_stars + mission_rows("rate", CENTER, (-340, 20)) + [
        button("RateButton", "Rate Now", [call("#rateUs", "KTQ_RateUs", "RateUs")], CENTER, (560, 170), (320, 136),
               color="#e0a526")] + end_buttons("Rate", ["NextLevel", "MainMenu"], "#rateUs"))

    failed = screen("LevelFailedScreen", "LevelFailedFinal", "GamePlay", False, id="failed", color="#1a0b0be0",
                    children=[
        label("Title", "Mission Failed", TOP, (0, -160), (900, 100), fontSize=72, color="#ff6060"),
        label("Hint", "Use cover and aim for the head.", CENTER, (0, 60), (900, 60), fontSize=34),
    ] + end_buttons("Failed", ["Restart", "MainMenu"], "#failed"))

    loading = screen("LoadingScreen", "Loading", "GamePlay", False, id="loadingScreen", color="#0b0e14", children=[
        label("Title", "Loading...", CENTER, (0, 80), (900, 90), fontSize=56),
        label("Progress", "", BOTTOM, (0, 270), (800, 60), fontSize=32, id="loadText"),
        image("BarBack", BOTTOM, (0, 200), (1000, 36), color="#2a2f38", children=[
            image("Bar", CENTER, (0, 0), (1000, 36), color="#2f9e44", fill=0, id="loadBar")]),
    ])

    kids = [hud_group, flash]
    if tutorial:
        kids.append(tutorial_panel())
    kids += [briefing, pause, revive, cleared, rate, failed, loading]

    gui = comp("KTQ_GUI_Manager",
               EnemyCountText="#enemyCount", LoadingScenePersentageText="#loadText", HeadShortText="#headShots",
               TimerForMission="#timer", HeadShotBonusText="#hsBonus", HeadShotBonusTotalText="#hsBonusTotal",
               TotalBonus="#totalBonus", LevelCountTextInLevelClearPannel="#clearedTitle",
               CheckForAutoShootSeparatePannels=True, AutoShootToggle="#autoShoot", AutoShootPanelOn="#autoOn",
               AutoshootPanelOff="#autoOff", LoadingImage="#loadBar", CrossAirImage="#crossHair",
               canvasGroups=["#hudGroup"],
               LevelClearMission=["#hud_m0", "#clr_m0", "#rate_m0"],
               HeadShortMission=["#hud_m1", "#clr_m1", "#rate_m1"],
               FinishInTimeMission=["#hud_m2", "#clr_m2", "#rate_m2"],
               HeadShortMissionText=["#hud_t1", "#clr_t1", "#rate_t1"],
               FinishInTimeMissionText=["#hud_t2", "#clr_t2", "#rate_t2"],
               HeadshootImage="#headFlash")
    # The briefing comes in once the level's start-up has set the player and the HUD.
    # (TweenAnimation's default kind is the scale tween.)
    opener = comp("TweenAnimation", endValue=1, duration=0.05, delay=0.35, autoPlay=True,
                  onComplete=[show("#briefing")])
    return ui("GameCanvas", CENTER, (0, 0), (1920, 1080), id="gui", comps=[gui, opener], children=kids)


def tutorial_panel():
    """First-level prompts; the tutorial hides itself in every later level. Each prompt
    has a wording for the keyboard and one for the touch controls: the page shows the
    one for the input in use and puts a prompt away once the player has done it. The
    panel keeps to the left third, clear of the middle of the view."""
    def prompt(name, keys, touch, y, size=32):
        return ui(name, TOP_LEFT, (300, y), (560, 76), children=[
            label("Keys", keys, CENTER, (0, 0), (560, 76), fontSize=size),
            label("Touch", touch, CENTER, (0, 0), (560, 76), fontSize=size)])
    return ui("Tutorial", LEFT, (40, -90), (600, 440), pivot=[0, 0.5], id="tutorial", comps=[
        comp("CanvasGroup"),
        comp("KTQ_Tutorial", Forward="#tutorial/Forward", Backward="#tutorial/Backward", jump="#tutorial/Jump",
             longJump="#tutorial/LongJump", Throw="#tutorial/Shoot", LongjumpWait=1.5),
        # The prompts fade away once the player has had time to read them.
        comp("TweenAnimation", tweenType="Fade", endValue=0, duration=1.0, delay=25, autoPlay=True)], children=[
        image("Back", CENTER, (0, 0), (600, 440), color="#10161fc0", sprite="sprites/ui/panel.png"),
        prompt("Forward", "W / Up: move forward", "Left thumb: move", -56),
        prompt("Backward", "S, A, D: back and sideways", "Right thumb: drag to look", -136),
        prompt("Shoot", "Mouse aims, click fires", "Aim at an enemy: AUTO fires", -220),
        prompt("Jump", "Space: jump over low cover", "JUMP: jump over low cover", -300),
        prompt("LongJump", "Hold Space for a long jump", "Hold JUMP for a long jump", -380, 28),
    ])


# ---------------------------------------------------------------- the scene

def level_scene(name, layout, test_level_path, tutorial=False):
    boxes = footprints(layout["environment"])
    check_routes(name, layout["routes"], boxes)
    for n, g in enumerate(layout["groups"]):
        if blocked(g["pos"][0], g["pos"][2], boxes):
            raise SystemExit("%s: player spawn point group %d stands in cover" % (name, n + 1))
    groups = [spawn_group(n, g["pos"], g["yaw"], g["points"], g.get("color", "#40a0ff"), layout["bounds"], boxes)
              for n, g in enumerate(layout["groups"])]
    first = layout["groups"][0]
    objects = [
        obj("GamePlay", id="gameplay", comps=[
            comp("KTQ_GamePlayManager", player="#player", PickAbleGun="templates/pickup.json"),
            comp("KTQ_NPC_Spawning_System", enabled=False, TestLevelInfo=test_level_path)]),
        obj("ProgressSaver", id="saver", comps=[comp("KTQ_LevelInfoSaverAndLoader")]),
        obj("EventManager", id="events", comps=[comp("KTQ_EventManager")]),
        obj("Ads", id="ads", comps=[ads_component()]),
        player(first["pos"], first["yaw"], tutorial),
    ]
    objects += layout["environment"]
    objects += groups
    objects += [route(n, pts) for n, pts in enumerate(layout["routes"])]
    objects.append(hud(tutorial))
    return {"name": name, "objects": objects}
