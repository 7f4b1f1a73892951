"""The places the levels play in. Each layout gives the environment (floor, walls,
cover, lights), the player spawn point groups with the bearings and distances of
their enemy spawn points, and the patrol routes. Spawn points ring each group so that
some are always out of the player's view, whichever way the player turns."""

import math

from build_helpers import comp, cover, mesh, obj, solid


def walls(w, d, h, color, thickness=1.0):
    hw, hd = w / 2, d / 2
    return [
        solid("WallNorth", [0, h / 2, hd], [w + thickness, h, thickness], color),
        solid("WallSouth", [0, h / 2, -hd], [w + thickness, h, thickness], color),
        solid("WallEast", [hw, h / 2, 0], [thickness, h, d], color),
        solid("WallWest", [-hw, h / 2, 0], [thickness, h, d], color),
    ]


def floor(w, d, color):
    return solid("Floor", [0, -0.5, 0], [w, 1, d], color)


def ring(dists, start=0, step=None, count=None):
    """Spawn points around a group: (distance, bearing) pairs spread over the circle."""
    count = count or len(dists)
    step = step or 360 / count
    return [(dists[k % len(dists)], start + step * k) for k in range(count)]


def there_and_back(points):
    """A patrol that turns round at its last point instead of cutting back to the first."""
    return points + points[-2:0:-1]


def lamp(name, pos, color="#ffd9a0", intensity=2.0, rng=14, flicker=False):
    comps = [comp("Light", kind="Point", color=color, intensity=intensity, range=rng)]
    if flicker:
        comps.append(comp("Lightflicker", minFlickerIntensity=intensity * 0.4, maxFlickerIntensity=intensity * 1.2))
    return obj(name, position=list(pos), comps=comps, children=[
        obj("Bulb", comps=[mesh("Sphere", [0.3, 0.3, 0.3], color, emission=1.5, shadows=False)])])


def sun(rotation, intensity=1.0, color="#fff4e0", ambient=0.4, sky="#a9c4e6"):
    return [obj("Sun", rotation=list(rotation), comps=[comp("Light", kind="Directional", color=color,
                                                          intensity=intensity)]),
            obj("Ambient", comps=[comp("Light", kind="Ambient", color=sky, intensity=ambient)])]


# ---------------------------------------------------------------- scene 1: warehouse

def warehouse():
    crate = "#7a5c34"
    env = [floor(48, 48, "#6b7078")] + walls(48, 48, 6, "#8a8f96") + sun([60, 30, 0], 0.6, ambient=0.35)
    env += [obj("Roof", position=[0, 6.2, 0], comps=[mesh("Box", [48, 0.3, 48], "#4d5560", shadows=False)])]
    crates = [(-8, -6, 2), (-9.5, -6, 1.2), (7, 5, 2), (8, 7, 1.5), (-4, 9, 1.8), (4, -10, 2.2), (12, -3, 1.6),
              (-13, 4, 2), (0, 0, 1.4), (-16, -14, 2.5), (16, 15, 2.5), (15, -15, 1.8)]
    for k, (x, z, s) in enumerate(crates):
        env.append(cover("Crate%d" % (k + 1), [x, s / 2, z], [s, s, s], crate, rotation=[0, (k * 23) % 45, 0]))
    # Long pieces stand against the walls, where nobody needs to walk behind them.
    env += [solid("ShelfA", [-22.5, 2, 0], [2, 4, 16], "#4d5560"), solid("ShelfB", [22.5, 2, 2], [2, 4, 14], "#4d5560"),
            solid("Container", [2, 1.3, 22], [12, 2.6, 3], "#c2562b"),
            obj("CeilingFan", position=[0, 5.6, 0], comps=[comp("Rotate")], children=[
                obj("Blade", comps=[mesh("Box", [4, 0.05, 0.35], "#e0b020")]),
                obj("Blade2", rotation=[0, 90, 0], comps=[mesh("Box", [4, 0.05, 0.35], "#e0b020")])])]
    env += [lamp("Lamp%d" % (k + 1), p, flicker=(k == 2)) for k, p in
            enumerate([(-12, 5, -12), (12, 5, -12), (-12, 5, 12), (12, 5, 12), (0, 5, 0)])]
    groups = [
        {"pos": [0, 0, -18], "yaw": 0, "points": ring([14, 18], start=20, count=6), "color": "#40a0ff"},
        {"pos": [-17, 0, 12], "yaw": 120, "points": ring([13, 17], start=-30, count=5), "color": "#40ffa0"},
        {"pos": [17, 0, 8], "yaw": 240, "points": ring([12, 16], start=10, count=5), "color": "#ffa040"},
    ]
    routes = [[(-11, -12.5), (10, -12.5), (10, 12), (-11, 12)],
              [(-6, -16), (-6, -2), (-1, 4), (4, 2), (1, -16)],
              [(-14, -9.5), (-2, -7.5), (9, -7), (14, -11), (9, -19), (-12, -19)]]
    return {"environment": env, "groups": groups, "routes": routes, "bounds": (24, 24)}


# ---------------------------------------------------------------- scene 2: courtyard

def courtyard():
    env = [floor(64, 64, "#c8b38a")] + walls(64, 64, 4, "#d9cfb8") + sun([45, -40, 0], 1.15, ambient=0.45)
    pillars = [(x, z) for x in (-18, -6, 6, 18) for z in (-18, 18)]
    for k, (x, z) in enumerate(pillars):
        env.append(cover("Pillar%d" % (k + 1), [x, 2.5, z], [1.4, 5, 1.4], "#c8b38a", shape="Cylinder"))
    # Rows of stone planters with gaps to slip through, rather than long walls.
    rows = [(-10, -4, 0), (10, 4, 0), (0, 10, 90), (0, -12, 90), (-20, 6, 45), (20, -8, -45)]
    k = 0
    for x, z, yaw in rows:
        a = math.radians(yaw)
        for t in (-2.4, 0, 2.4):
            k += 1
            env.append(cover("Planter%d" % k, [round(x + t * math.cos(a), 2), 0.6, round(z - t * math.sin(a), 2)],
                             [1.2, 1.2, 1.2], "#b5562f", shape="Cylinder"))
    env += [cover("Fountain", [0, 0.5, 0], [5, 1, 5], "#a8b4bf", shape="Cylinder"),
            obj("FountainWater", position=[0, 1.02, 0], comps=[mesh("Cylinder", [4.4, 0.05, 4.4], "#4f8fc0",
                                                                    emission=0.2)]),
            solid("Cart", [-30, 0.8, -20], [2.5, 1.6, 4], "#6b4a2b"),
            cover("Hay", [-29, 0.7, 27], [3, 1.4, 3], "#c9a94a", shape="Cylinder"),
            obj("Banner", position=[0, 3.5, 31.5], comps=[mesh("Box", [8, 2.5, 0.1], "#b5562f")])]
    env += [lamp("Torch%d" % (k + 1), p, color="#ff9a40", intensity=1.6, rng=10, flicker=True) for k, p in
            enumerate([(-30, 3, 0), (30, 3, 0), (0, 3, -30), (0, 3, 30)])]
    groups = [
        {"pos": [0, 0, -26], "yaw": 0, "points": ring([15, 20], start=30, count=6), "color": "#40a0ff"},
        {"pos": [-26, 0, 0], "yaw": 90, "points": ring([14, 19], start=0, count=6), "color": "#40ffa0"},
        {"pos": [24, 0, 22], "yaw": 225, "points": ring([13, 18], start=15, count=5), "color": "#ffa040"},
        {"pos": [22, 0, -22], "yaw": 315, "points": ring([14, 18], start=-20, count=5), "color": "#ff40a0"},
    ]
    routes = [[(-16, -16.2), (16, -16.2), (16, 16.2), (-16, 16.2)],
              [(-25, 25), (-5, 22), (-25, 12)],
              [(20, -26), (27, -13), (24, -24), (10, -24)],
              [(-27, -12), (-27, -27), (20, -27), (28, -10), (28, 27), (-20, 28), (-27, 10)]]
    return {"environment": env, "groups": groups, "routes": routes, "bounds": (32, 32)}


# ---------------------------------------------------------------- scene 3: canyon outpost

FAN = [(13, 35), (17, 65), (21, 95), (13, -35), (17, -65), (21, -95)]


def canyon():
    env = [floor(40, 96, "#b0703a")] + walls(40, 96, 10, "#8c5a30", thickness=3) + sun([35, 70, 0], 1.3,
                                                                                      color="#ffe0b0",
                                                                                      ambient=0.5,
                                                                                      sky="#e0b890")
    rocks = [(-12, -30, 3), (10, -22, 2.5), (-6, -10, 2), (13, 0, 3.5), (-13, 8, 2.8), (5, 16, 2), (-9, 28, 3.2),
             (12, 36, 2.4), (0, -38, 2), (-15, -40, 2.6), (2, 40, 3)]
    for k, (x, z, s) in enumerate(rocks):
        env.append(cover("Rock%d" % (k + 1), [x, s / 2, z], [s * 1.3, s, s * 1.3], "#9a6a3c", shape="Sphere",
                         rotation=[0, (k * 37) % 90, 0]))
    env += [cover("Silo", [0, 2.5, 0], [5, 5, 5], "#5b6b3a", shape="Cylinder"),
            obj("SiloRoof", position=[0, 5.2, 0], comps=[mesh("Sphere", [5.2, 1.4, 5.2], "#4a4f40")]),
            cover("WatchTowerLeg1", [-14, 3, -18], [0.4, 6, 0.4], "#5a4030", shape="Cylinder"),
            cover("WatchTowerLeg2", [-12, 3, -18], [0.4, 6, 0.4], "#5a4030", shape="Cylinder"),
            obj("WatchTowerDeck", position=[-13, 6.1, -18], comps=[mesh("Box", [3, 0.2, 3], "#6a4a35")]),
            cover("Sandbags1", [6, 0.5, -34], [1.6, 1, 1.6], "#a8956a", shape="Cylinder"),
            cover("Sandbags2", [-6, 0.5, 34], [1.6, 1, 1.6], "#a8956a", shape="Cylinder"),
            obj("Radar", position=[14, 3, -8], comps=[comp("Rotate")], children=[
                obj("Dish", comps=[mesh("Cylinder", [2.5, 0.2, 2.5], "#c0c6cc")], rotation=[70, 0, 0])]),
            # A scout drone flies the canyon once when the level opens, then lands out of play.
            obj("ScoutDrone", id="drone", position=[0, 12, -44], comps=[mesh("Box", [1.2, 0.3, 1.2], "#30343a")],
                children=[obj("Light", comps=[comp("Light", kind="Point", color="#ff3030", intensity=1.5,
                                                    range=6)])]),
            obj("DroneFlight", id="flight", comps=[comp(
                "FlyThrough", target="#drone", pathPoints=[[0, 12, -44], [8, 10, -20], [-8, 9, 0], [6, 11, 20],
                                                            [0, 14, 44]],
                speed=8, lookAhead=2.0, smooth=True, loop=False, playOnStart=True)])]
    env += [lamp("CampFire%d" % (k + 1), p, color="#ff7a30", intensity=1.8, rng=9, flicker=True) for k, p in
            enumerate([(-4, 0.6, -36), (4, 0.6, 36), (10, 0.6, 4)])]
    groups = [
        # At the canyon's ends nothing lies behind the player: the points fan out ahead.
        {"pos": [0, 0, -44], "yaw": 0, "points": FAN, "color": "#40a0ff"},
        {"pos": [0, 0, 44], "yaw": 180, "points": FAN, "color": "#40ffa0"},
        {"pos": [-14, 0, -2], "yaw": 90, "points": ring([12, 16], start=0, count=5), "color": "#ffa040"},
    ]
    # Canyon patrols walk up and back along the same line (the way out is the way back).
    routes = [there_and_back([(0, -28), (6, -14), (6, -5), (7, 8), (-2, 20), (2, 30)]),
              there_and_back([(17, -42), (15, -28), (14, -12), (8, -5), (7, 8), (12, 24), (17, 42)]),
              there_and_back([(-17, 44), (-16, 30), (-9, 18), (-9, 2), (-9, -20), (-6, -36), (-10, -44)])]
    return {"environment": env, "groups": groups, "routes": routes, "bounds": (18.5, 46.5)}


LAYOUTS = [("Warehouse", warehouse), ("Courtyard", courtyard), ("CanyonOutpost", canyon)]
