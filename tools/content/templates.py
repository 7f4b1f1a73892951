"""Run-time templates: the enemies the waves spawn (two soldiers and the stationary
plant monster) and the pickup an enemy may leave behind; plus the five weapons, which
the shop lists and the player's rig carries in the same order."""

from build_helpers import call, comp, mesh, obj

ENEMY_LAYER = 13  # the aim ray counts hits on this layer as targets
IGNORE_RAYCAST = 2  # triggers no shot or aim ray should stop at


# ---------------------------------------------------------------- weapons
# Shop index w is kit position w + 1 on the player's weapon set (position 0: hands).
# Spare ammunition never runs out: the levels offer no ammunition pickups, and a player
# left with empty magazines could never finish a wave.

WEAPONS = [
    {"key": "pistol", "name": "Pistol", "price": 0, "color": "#3a3d44", "size": [0.08, 0.14, 0.3],
     "kit": {"damage": 28, "fireRate": 0.32, "range": 70, "bulletsPerClip": 12, "bulletsLeft": 12, "ammo": 0,
             "infiniteAmmo": True, "reloadTime": 1.1, "spread": 0.6, "automatic": False,
             "fireSound": "sounds/pistol.wav"},
     "bars": {"Damage": 28, "Fire Rate": 3, "Range": 70, "Magazine": 12}},
    {"key": "smg", "name": "Scorpion SMG", "price": 0, "color": "#2b3b2f", "size": [0.09, 0.16, 0.45],
     "kit": {"damage": 15, "fireRate": 0.085, "range": 55, "bulletsPerClip": 32, "bulletsLeft": 32, "ammo": 320, "infiniteAmmo": True,
             "reloadTime": 1.6, "spread": 1.6, "automatic": True, "fireSound": "sounds/smg.wav"},
     "bars": {"Damage": 15, "Fire Rate": 12, "Range": 55, "Magazine": 32}},
    {"key": "shotgun", "name": "Breacher Shotgun", "price": 600, "color": "#5a3b22", "size": [0.1, 0.14, 0.8],
     "kit": {"damage": 14, "fireRate": 0.8, "range": 30, "bulletsPerClip": 6, "bulletsLeft": 6, "ammo": 60, "infiniteAmmo": True,
             "reloadTime": 2.2, "spread": 5, "pellets": 8, "automatic": False, "fireSound": "sounds/shotgun.wav"},
     "bars": {"Damage": 112, "Fire Rate": 1.3, "Range": 30, "Magazine": 6}},
    {"key": "rifle", "name": "Falcon Assault Rifle", "price": 1200, "color": "#44484f", "size": [0.09, 0.18, 0.85],
     "kit": {"damage": 30, "fireRate": 0.11, "range": 110, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 300, "infiniteAmmo": True,
             "reloadTime": 1.9, "spread": 0.9, "automatic": True, "fireSound": "sounds/rifle.wav"},
     "bars": {"Damage": 30, "Fire Rate": 9, "Range": 110, "Magazine": 30}},
    {"key": "sniper", "name": "Longshot Sniper", "price": 2000, "color": "#23282d", "size": [0.08, 0.16, 1.2],
     "kit": {"damage": 120, "fireRate": 1.25, "range": 220, "bulletsPerClip": 5, "bulletsLeft": 5, "ammo": 40, "infiniteAmmo": True,
             "reloadTime": 2.6, "spread": 0.05, "automatic": False, "fireSound": "sounds/sniper.wav"},
     "bars": {"Damage": 120, "Fire Rate": 0.8, "Range": 220, "Magazine": 5}},
]

# Full value of each property bar: the best weapon fills it.
BAR_MAX = {"Damage": 120, "Fire Rate": 12, "Range": 220, "Magazine": 32}


def shop_asset(w):
    return {"type": "SelectableProperties", "fields": {
        "SelectableName": w["name"], "SelectablePrice": w["price"],
        "SelectableProperty": [{"propertyName": k, "MinValue": 0, "MakValue": BAR_MAX[k], "HavingValue": v}
                               for k, v in w["bars"].items()]}}


def weapon_model(w, name=None, id=None, active=None, position=(0, 0, 0), scale=1.0):
    """The display shape of a weapon: a body and a barrel (the page draws the
    weapon's own model in their place)."""
    sx, sy, sz = (v * scale for v in w["size"])
    return obj(name or w["name"], id=id, active=active, position=list(position), comps=[
        mesh("Box", [sx, sy, sz * 0.55], w["color"]), comp("ModelLook", model=w["key"], scale=scale)], children=[
        obj("Barrel", position=[0, sy * 0.2, sz * 0.45], comps=[mesh("Cylinder", [sx * 0.45, sz * 0.5, sx * 0.45],
                                                                       "#15171a")], rotation=[90, 0, 0]),
        obj("Grip", position=[0, -sy * 0.6, -sz * 0.1], comps=[mesh("Box", [sx * 0.8, sy * 0.9, sx * 1.2],
                                                                     "#1b1d20")])])


# ---------------------------------------------------------------- enemies

# How the page draws each enemy (rig, colours, animation set); the drawn parts sit on
# the body-part colliders below.
LOOKS = {
    "soldier": {"rig": "soldier", "animationSet": "infantry", "primary": "#4b5320", "secondary": "#a08a5a",
                "tertiary": "#2e3424", "accent": "#ff4a3d", "stride": 0.7},
    "heavy": {"rig": "heavy", "animationSet": "infantry", "primary": "#3a3f44", "secondary": "#2a2e33",
              "tertiary": "#1f2226", "accent": "#e0b020", "stride": 0.75},
    "plant": {"rig": "plant", "animationSet": "plant", "primary": "#7ac943", "secondary": "#c2185b",
              "tertiary": "#f1ead2", "accent": "#c6ff4a", "stride": 0},
}


def soldier(id_, name, uniform, helmet, walk, run, inaccuracy, interval, scale=1.0):
    r = "#" + id_
    s = scale
    return obj(name, id=id_, layer=ENEMY_LAYER, comps=[
        comp("CharacterController", center=[0, 1 * s, 0], height=2 * s, radius=0.4 * s),
        comp("Damageable", hitPoints=100, removeBodyAfter=4, fallTime=0.6,
             onDeath=[call(r, "KTQ_NPC_AI", "NPCDie")]),
        comp("EnemyAttack", damage=1, attackInterval=interval, inaccuracy=inaccuracy, range=60,
             fireSound="sounds/enemy_fire.wav"),
        comp("EnemyAgent", walkSpeed=walk, runSpeed=run, eyeHeight=1.6 * s, senseInterval=0.25, memoryTime=8),
        comp("KTQ_NPC_AI"),
        # Nearby comrades seen by this sensor start hunting the player too.
        comp("RangeSensor", SensorRange=7, DetectsOnLayers=1 << ENEMY_LAYER, PulseMode=1, PulseInterval=0.5,
             IgnoreTriggerColliders=True),
        comp("KTQ_NPC_Body"),
        comp("KTQ_NPC_RagdollSetter", MaxamoRig=r + "/Model"),
        comp("CharacterLook", **LOOKS[id_]),
    ], children=[
        obj("Model", children=[
            obj("Legs", position=[0, 0.45 * s, 0], comps=[mesh("Box", [0.45 * s, 0.9 * s, 0.3 * s], "#2a2a2a")]),
            obj("Backpack", position=[0, 1.15 * s, -0.25 * s], comps=[mesh("Box", [0.4 * s, 0.5 * s, 0.15 * s],
                                                                        "#3b3a2c")]),
            obj("Gun", position=[0.25 * s, 1.1 * s, 0.35 * s], comps=[mesh("Box", [0.08, 0.12, 0.6], "#1b1b1b")]),
        ]),
        obj("Torso", tag="Flesh", layer=ENEMY_LAYER, position=[0, 1.15 * s, 0], comps=[
            mesh("Box", [0.6 * s, 0.7 * s, 0.35 * s], uniform),
            comp("BoxCollider", size=[0.6 * s, 0.7 * s, 0.4 * s]),
            comp("BodyPart", damageMultiplier=1, agent=r)]),
        obj("Head", tag="Flesh", layer=ENEMY_LAYER, position=[0, 1.7 * s, 0], comps=[
            mesh("Sphere", [0.36 * s, 0.36 * s, 0.36 * s], "#d9a77c"),
            comp("SphereCollider", radius=0.2 * s),
            comp("BodyPart", damageMultiplier=3, headShotSound="sounds/headshot.wav", slowMotionChance=0.35,
                 slowMotionTime=0.8, agent=r)], children=[
            obj("Helmet", position=[0, 0.1 * s, 0], comps=[mesh("Sphere", [0.42 * s, 0.25 * s, 0.42 * s], helmet)])]),
        obj("RadarBlip", comps=[comp("RadarMarker", color="#ff3030", size=1)]),
    ])


def plant():
    r = "#plant"
    return obj("MonsterPlant", id="plant", layer=ENEMY_LAYER, comps=[
        comp("CharacterController", center=[0, 0.9, 0], height=1.8, radius=0.5),
        comp("Damageable", hitPoints=100, removeBodyAfter=3, fallTime=0.8,
             onDeath=[call(r, "KTQ_NPC_AI", "NPCDie")]),
        # Rooted: it turns and spits at the player in range but never walks.
        comp("EnemyAttack", damage=1, attackInterval=1.6, inaccuracy=2.5, range=25,
             fireSound="sounds/plant_spit.wav"),
        comp("EnemyAgent", walkSpeed=0, runSpeed=0, turnSpeed=120, eyeHeight=1.4, senseInterval=0.3),
        comp("KTQ_NPC_AI"),
        # The bite lasts 0.9 s; at its end the plant lowers its "Attack" flag, and its
        # attack routine raises it again 1 or 2 s later.
        comp("Animator", controller="plant", clips=[
            {"name": "Attack", "parameter": "Attack", "length": 0.9, "endMessage": "DisableAttack"}]),
        # Wakes when the player comes near; its attack animation then cycles.
        comp("RangeSensor", SensorRange=9, DetectsOnLayers=1 << 11, PulseMode=1, PulseInterval=0.3,
             IgnoreTriggerColliders=True),
        comp("KTQ_EnemyMonsterPlant"),
        comp("KTQ_NPC_Body"),
        comp("CharacterLook", **LOOKS["plant"]),
    ], children=[
        obj("Stem", position=[0, 0.6, 0], comps=[mesh("Cylinder", [0.3, 1.2, 0.3], "#2f6b2a")]),
        obj("Leaves", position=[0, 0.15, 0], comps=[mesh("Cylinder", [1.4, 0.1, 1.4], "#3f8f35")]),
        obj("Jaw", tag="Flesh", layer=ENEMY_LAYER, position=[0, 1.45, 0], comps=[
            mesh("Sphere", [0.8, 0.7, 0.8], "#8c2a4a"),
            comp("SphereCollider", radius=0.42),
            comp("BodyPart", damageMultiplier=2.5, headShotSound="sounds/headshot.wav", slowMotionChance=0.2,
                 slowMotionTime=0.6, agent=r)], children=[
            obj("Teeth", position=[0, -0.05, 0.3], comps=[mesh("Box", [0.5, 0.08, 0.2], "#f1ead2")])]),
        obj("Body", tag="Flesh", layer=ENEMY_LAYER, position=[0, 0.7, 0], comps=[
            comp("CapsuleCollider", radius=0.25, height=1.2), comp("BodyPart", damageMultiplier=1, agent=r)]),
        obj("RadarBlip", comps=[comp("RadarMarker", color="#ff60c0", size=1)]),
    ])


def pickup():
    """The pickup an enemy may leave: a trigger that the player walks into, showing a
    health box or one of the five weapons."""
    # The pickup is placed at a dead enemy's feet: its models float a little above the ground.
    kids = [obj("HealthBox", id="health", active=False, position=[0, 0.8, 0], children=[
        obj("Box", comps=[mesh("Box", [0.6, 0.4, 0.4], "#f4f4f4", emission=0.2)]),
        obj("CrossH", position=[0, 0, -0.21], comps=[mesh("Box", [0.36, 0.1, 0.02], "#d81e1e", emission=0.6)]),
        obj("CrossV", position=[0, 0, -0.21], comps=[mesh("Box", [0.1, 0.36, 0.02], "#d81e1e", emission=0.6)])])]
    for k, w in enumerate(WEAPONS):
        kids.append(weapon_model(w, name=w["name"], id="w%d" % (k + 1), active=False, scale=1.6,
                                 position=(0, 0.8, 0)))
    kids.append(obj("Glow", position=[0, 0.03, 0], comps=[mesh("Cylinder", [1.2, 0.03, 1.2], "#ffd447", emission=1,
                                                               shadows=False)]))
    return obj("PickUp", id="pickup", layer=IGNORE_RAYCAST, comps=[
        comp("SphereCollider", isTrigger=True, center=[0, 0.9, 0], radius=1.1),
        comp("KTQ_CustomWeaponPickUp", pickupSound="sounds/pickup.wav", HealthBox="#health", healthToAdd=50,
             AllWeapons=["#w%d" % (k + 1) for k in range(5)]),
        comp("Rotate"),
    ], children=kids)


def all_templates():
    return {
        "templates/soldier.json": soldier("soldier", "Soldier", "#4b5a3a", "#39452c", walk=2.0, run=4.2,
                                          inaccuracy=3.0, interval=1.1),
        "templates/heavy_soldier.json": soldier("heavy", "HeavySoldier", "#5a3030", "#222222", walk=1.5, run=3.2,
                                                inaccuracy=1.8, interval=0.9, scale=1.15),
        "templates/plant.json": plant(),
        "templates/pickup.json": pickup(),
    }
