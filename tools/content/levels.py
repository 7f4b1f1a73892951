"""The level definitions: one difficulty curve from a gentle first mission to a long,
crowded last one. Every value comes from the level's place on the curve, so a change
of pace is one edit here, not twenty edits in JSON.

Reading the numbers: the player has 100 hit points and heals only through health
boxes; an enemy attack lands about once a second while it sees the player, so damage
per shot times the live cap is how fast a careless player loses health. Head-shot
targets are a rising share of the kill total; time limits allow a rising multiple of
`SECONDS_PER_KILL` seconds per enemy, the slack shrinking late in the game. The
figures were checked with `ktq sim` (the player bot) over every level."""

SOLDIER = "templates/soldier.json"
HEAVY = "templates/heavy_soldier.json"
PLANT = "templates/plant.json"

LEVEL_COUNT = 24
SECONDS_PER_KILL = 3.3


def wave(total, cap, delay, between, npcs, health=None, damage=None):
    w = {"TotalNumberOfEnemiesToSpawn": total, "NumberOfActiveEnemiesAtTheTime": cap,
         "DelayBeforeSpawningStart": delay, "timeDelayBetweenSpawning": between}
    if health is not None:
        w["UseDefaultValues"] = False
        w["_EnemyHealth"] = health
        w["_DamageOnPlayerPerShoot"] = damage
    w["NPCSToSpawn"] = list(npcs)
    return w


def definition(i):
    """Level index i (0-based) as a KTQ_LevelInfo record."""
    t = i / (LEVEL_COUNT - 1)  # 0 at the first level, 1 at the last
    waves_n = min(6, 2 + (i + 2) // 5)
    # Live cap: cap + 1 enemies at once, one at first, four in the last levels.
    cap = 0 if i < 6 else (1 if i < 13 else (2 if i < 21 else 3))
    health = 60 + 6 * i
    damage = 2 + i // 8
    between = 3 if i < 4 else 2
    npcs_early = [SOLDIER]
    npcs_mid = [SOLDIER, SOLDIER, HEAVY] if i >= 6 else [SOLDIER]
    waves = []
    for k in range(waves_n):
        total = 2 + i // 4 + k // 2
        delay = 4 if k == 0 else 3
        npcs = npcs_mid if k >= waves_n // 2 else npcs_early
        if i >= 9 and k == waves_n // 2:
            npcs = npcs + [PLANT]
        last = k == waves_n - 1
        if last and i >= 8:
            # The closing wave of a later level is an elite squad: tougher and harder hitting.
            waves.append(wave(max(2, total - 1), cap, delay + 2, between, [HEAVY, SOLDIER],
                              health=int(health * 1.3), damage=damage + 1))
        else:
            waves.append(wave(total, cap, delay, between, npcs))
    kills = sum(w["TotalNumberOfEnemiesToSpawn"] for w in waves)
    # A skilled player clears about one enemy every SECONDS_PER_KILL seconds (waits
    # included); the limit leaves 80 % slack at first and 30 % at the end.
    time_limit = int(round((SECONDS_PER_KILL * kills + 15) * (1.8 - 0.5 * t) / 5.0)) * 5
    return {
        "EnemyHealth": health,
        "AttackRange": 22 + i // 2,
        "ShootRange": 12 + i // 3,
        "DamageOnPlayerPerShoot": damage,
        # From one head shot in eight kills at first to about one in five and a half.
        "HeadShortsRequired": max(1, int(round(kills * (0.12 + 0.06 * t)))),
        "FinshInTimeRequired": time_limit,
        "WeaponSpawnPosibillity": max(20, 45 - i),
        "WeaponStayTime": round(max(5.0, 9.0 - 0.15 * i), 2),
        "UseDefaultEnemies": False,
        "DefaultNPCSToSpawn": [],
        "WaveSetups": waves,
    }


def test_definition(scene_number):
    """The level scene's own definition, played when the scene runs without the menu
    (a designer or a test opening it directly). A short easy mission; its pickup chance
    is low because the game takes the larger of it and the level's own chance."""
    return {
        "EnemyHealth": 70,
        "AttackRange": 22,
        "ShootRange": 12,
        "DamageOnPlayerPerShoot": 2,
        "HeadShortsRequired": 1,
        "FinshInTimeRequired": 120,
        "WeaponSpawnPosibillity": 15,
        "WeaponStayTime": 8.0,
        "WaveSetups": [wave(3, 0, 3, 2, [SOLDIER]), wave(3 + scene_number, 1, 3, 2, [SOLDIER, HEAVY])],
    }


def asset(fields):
    return {"type": "KTQ_LevelInfo", "fields": fields}
