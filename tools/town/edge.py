"""The edge of the world: invisible walls around the play area and desert
scenery out to the horizon, so the cowboy cannot walk off the ground and no
void shows past the town in portrait or landscape.

Uses its own random source: the town's other layouts keep their sequence.
"""
import math, random

# The walkable ground: the town's tiles cover x -36..36, z -24..72.
PLAY_MIN_X, PLAY_MAX_X = -36.0, 36.0
PLAY_MIN_Z, PLAY_MAX_Z = -24.0, 72.0
WALL_HEIGHT, WALL_THICKNESS = 4.0, 1.0
RAILWAY_Z = 50.0                      # the rails along x (tools/make_town.py)

SAND_FAR = [0.86, 0.74, 0.52, 1]     # a shade under the tiles' sand, so the town reads as its own patch
MESA = [0.78, 0.47, 0.30, 1]          # red rock of the buttes on the horizon


def _obj(name, pos, comps=None, rot=None, scale=None, **kw):
    o = {"name": name, "position": [round(v, 3) for v in pos]}
    if rot is not None: o["rotation"] = [0, round(rot, 1), 0]
    if scale is not None: o["scale"] = [round(v, 3) for v in scale] if isinstance(scale, (list, tuple)) else round(scale, 3)
    o.update(kw)
    if comps: o["components"] = comps
    return o


def _walls():
    cx, cz = (PLAY_MIN_X + PLAY_MAX_X) / 2, (PLAY_MIN_Z + PLAY_MAX_Z) / 2
    w, d, t = PLAY_MAX_X - PLAY_MIN_X + 2 * WALL_THICKNESS, PLAY_MAX_Z - PLAY_MIN_Z, WALL_THICKNESS
    sides = [("North", (cx, 0, PLAY_MAX_Z + t / 2), [w, WALL_HEIGHT, t]),
             ("South", (cx, 0, PLAY_MIN_Z - t / 2), [w, WALL_HEIGHT, t]),
             ("East", (PLAY_MAX_X + t / 2, 0, cz), [t, WALL_HEIGHT, d]),
             ("West", (PLAY_MIN_X - t / 2, 0, cz), [t, WALL_HEIGHT, d])]
    return [_obj(f"Wall_{n}", p, layer="Obstacle",
                 comps=[{"type": "BoxCollider", "size": s, "center": [0, WALL_HEIGHT / 2, 0]}]) for n, p, s in sides]


def _outside_play_area(x, z, margin):
    return (x < PLAY_MIN_X - margin or x > PLAY_MAX_X + margin or
            z < PLAY_MIN_Z - margin or z > PLAY_MAX_Z + margin)


def _scenery(rng):
    cx, cz = 0.0, (PLAY_MIN_Z + PLAY_MAX_Z) / 2
    out = [_obj("Desert", (cx, -0.02, cz), scale=[900, 1, 900],
                comps=[{"type": "MeshRenderer", "model": "primitive/plane", "color": SAND_FAR, "castShadow": False}])]
    # Buttes far out, on a ring all round, so every direction ends in land.
    for i in range(18):
        a = i / 18 * 2 * math.pi + rng.uniform(-0.1, 0.1)
        r = rng.uniform(110, 170)
        h = rng.uniform(8, 22)
        out.append(_obj(f"Butte_{i}", (cx + math.sin(a) * r, 0, cz + math.cos(a) * r * 0.9), rot=rng.uniform(0, 360),
                        scale=[rng.uniform(14, 26), h, rng.uniform(14, 26)],
                        comps=[{"type": "MeshRenderer", "model": f"prop/rock:{i % 3}", "color": MESA}]))
    # Nearer: rocks, cacti and bushes scattered past the walls.
    kinds = [("Rock", "prop/rock:{}", 3, (1.2, 3.5)), ("Cactus", "prop/cactus:{}", 2, (0.9, 1.6)),
             ("Shrub", "prop/bush", 1, (0.7, 1.2))]
    n = 0
    while n < 70:
        x, z = rng.uniform(-100, 100), rng.uniform(-80, 140)
        if not _outside_play_area(x, z, 3):
            continue
        name, model, variants, (lo, hi) = kinds[n % len(kinds)]
        s = rng.uniform(lo, hi)
        out.append(_obj(f"{name}_{n}", (x, 0, z), rot=rng.uniform(0, 360), scale=s,
                        comps=[{"type": "MeshRenderer", "model": model.format(n % variants)}]))
        n += 1
    return out


def _fences():
    """A rail fence just inside the walls, so the edge of the play area is seen, not only felt.
    One model, instanced: a few hundred pieces cost one draw call."""
    inset, step = 0.6, 2.0
    out = []
    x = PLAY_MIN_X + 1.0
    while x < PLAY_MAX_X - 0.5:
        out += [_obj(f"Fence_S{len(out)}", (x, 0, PLAY_MIN_Z + inset), rot=0, comps=[{"type": "MeshRenderer", "model": "prop/fence"}]),
                _obj(f"Fence_N{len(out)}", (x, 0, PLAY_MAX_Z - inset), rot=0, comps=[{"type": "MeshRenderer", "model": "prop/fence"}])]
        x += step
    z = PLAY_MIN_Z + 1.0
    while z < PLAY_MAX_Z - 0.5:
        if abs(z - RAILWAY_Z) < 3.5:  # the train runs in and out through a gap
            z += step
            continue
        out += [_obj(f"Fence_W{len(out)}", (PLAY_MIN_X + inset, 0, z), rot=90, comps=[{"type": "MeshRenderer", "model": "prop/fence"}]),
                _obj(f"Fence_E{len(out)}", (PLAY_MAX_X - inset, 0, z), rot=90, comps=[{"type": "MeshRenderer", "model": "prop/fence"}])]
        z += step
    return out


def outskirts():
    """The "Outskirts" root object: walls plus scenery."""
    rng = random.Random(1849)
    return {"name": "Outskirts", "position": [0, 0, 0],
            "children": [{"name": "Walls", "position": [0, 0, 0], "children": _walls()},
                         {"name": "Fences", "position": [0, 0, 0], "children": _fences()},
                         {"name": "Scenery", "position": [0, 0, 0], "children": _scenery(rng)}]}
