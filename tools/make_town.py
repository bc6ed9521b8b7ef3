#!/usr/bin/env python3
"""Writes content/scenes/town.json: the main street, its props and the HUD.

The town is data; this script only lays out the repetitive parts (ground
tiles, rows of trees, rails) so the layout stays tidy. Edit and re-run it, or
edit the JSON by hand: the game reads only the JSON.
"""
import json, math, random, pathlib, sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from town import ads, allies, commerce, economy, edge, fight, flow, hands, joystick, meta, scene_text, textures, waves
from town import train as train_town

random.seed(7)
out = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "town.json"

def obj(name, pos=(0, 0, 0), rot=None, comps=None, children=None, **kw):
    o = {"name": name, "position": [round(v, 3) for v in pos]}
    if rot is not None: o["rotation"] = [0, rot, 0]
    o.update(kw)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def mesh(model, shadow=0, color=None):
    c = {"type": "MeshRenderer", "model": model}
    if shadow: c["shadowRadius"] = shadow
    if color: c["color"] = color
    return c

def box(size, center):
    return {"type": "BoxCollider", "size": size, "center": center}

# Ground: 24 m tiles with the street down the middle column (along z).
tiles = []
for ix, x in enumerate((-24, 0, 24)):
    for iz, z in enumerate((-12, 12, 36, 60)):
        tiles.append(obj(f"Tile_{ix}_{iz}", (x, 0, z), comps=[mesh("ground")]))
ground = obj("Ground", (0, 0, 0), layer="Ground",
             comps=[box([72, 1, 96], [0, -0.5, 24])], children=tiles)

# Main street: four buildings a side, porches facing the street.
left = [("GeneralStore", "general_store", 4), ("Bank", "bank", 14), ("Saloon", "saloon", 24), ("Hotel", "hotel", 34)]
right = [("SheriffOffice", "sheriff", 4), ("Stable", "stable", 14), ("Gunsmith", "gunsmith", 24), ("Brewery", "brewery", 34)]
sizes = {"general_store": (6, 5), "bank": (6.5, 5.5), "saloon": (7, 6), "hotel": (7, 6.5), "sheriff": (5, 4.5),
         "stable": (6, 7), "gunsmith": (5, 4.5), "brewery": (6, 5), "train_station": (4.5, 3.5), "mill": (4, 4)}
street = []
for side, rows, x, heading in (("L", left, -8.5, 90), ("R", right, 8.5, -90)):
    for name, model, z in rows:
        w, d = sizes[model]
        street.append(obj(name, (x, 0, z), heading, layer="Obstacle",
                          comps=[mesh("building/" + model), box([w, 5, d], [0, 2.5, 0])]))
street.append(obj("TrainStation", (-3, 0, 44), 0, layer="Obstacle",
                  comps=[mesh("building/train_station"), box([4.5, 4, 3.5], [0, 2, 0])]))
street.append(obj("Mill", (16, 0, -4), -90, layer="Obstacle",
                  comps=[mesh("building/mill"), box([4, 5, 4], [0, 2.5, 0])]))

# Railway along x past the station; the train on it is tools/town/train.py's.
rails = [obj(f"Rail_{i}", (-34 + 4 * i, 0, 50), 90, comps=[mesh("prop/rails")]) for i in range(18)]
train = obj("Train", (-4, 0, 50), 90, children=[
    obj("Locomotive", (0, 0, 0), comps=[mesh("vehicle/locomotive", 1.5)]),
    obj("Wagon_0", (0, 0, -6.5), comps=[mesh("vehicle/wagon", 1.2)]),
    obj("Wagon_1", (0, 0, -12), comps=[mesh("vehicle/wagon", 1.2)]),
])
railway = obj("Railway", children=rails + [train])

# Nature: a wood behind the left row, bushes and hay by the mill, rocks and cacti.
# Resources the player cuts: they drop wood, dragon fruit and hay (tools/town/fight.py).
trees, bushes, hay = fight.resources(random)
rocks = [obj(f"Rock_{i}", p, random.uniform(0, 360), comps=[mesh(f"prop/rock:{i % 3}", 0.6)])
         for i, p in enumerate([(14, 0, 44), (-15, 0, -10), (26, 0, 28), (6, 0, -14), (-26, 0, 40)])]
cacti = [obj(f"Cactus_{i}", p, random.uniform(0, 360), comps=[mesh(f"prop/cactus:{i % 2}", 0.5)])
         for i, p in enumerate([(21, 0, 18), (18, 0, 34), (24, 0, 14), (-14, 0, 46), (4, 0, -16)])]
nature = obj("Nature", children=trees + bushes + hay + rocks + cacti)

# Street furniture: barrels on porches, fences closing the square at the spawn.
barrels = [obj(f"Barrel_{i}", (x, 0, z), comps=[mesh("prop/barrel", 0.35)])
           for i, (x, z) in enumerate([(-5.6, 8), (-5.6, 19), (5.8, 9), (5.8, 29), (-5.6, 29)])]
fences = [obj(f"Fence_{i}", (-7 + 2 * i, 0, -8), 0, comps=[mesh("prop/fence")]) for i in range(3)] + \
         [obj(f"Fence_{i + 3}", (3 + 2 * i, 0, -8), 0, comps=[mesh("prop/fence")]) for i in range(3)]
props = obj("Props", children=textures.dress_barrels(barrels) + fences)

goods = economy.build()
# The pools also hold the bullets and their shells.
for child in goods["game"]:
    if child["name"] == "Pools":
        child["components"][0].update(fight.pool_fields())
town = obj("Town", children=[ground, obj("Street", children=street), railway, nature, props, edge.outskirts()] + goods["town"])

player = {
    "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0, 6],
    "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "Rigidbody", "mass": 70, "freezeRotation": True, "useGravity": True},
        {"type": "Animator", "controller": "cowboy"},
        {"type": "CharacterRenderer", "kind": "Player"},
        # Roofs, awnings and balconies between the camera and the cowboy fade out.
        {"type": "SeeThroughTarget", "height": 1.8, "radius": 0.4, "fadedAlpha": 0.25, "fadeTime": 0.15},
        {"type": "PlayerController", "moveSpeed": {"useConstant": False, "variable": "@PlayerSpeed"},
         "turnSmoothTime": 0.12, "speedSmoothTime": 0.1},
    ] + fight.player_components(),
    "children": fight.player_children(),
}
camera = {
    "name": "CameraRig", "tag": "MainCamera", "position": [0, 10, -4], "rotation": [40, 0, 0],
    "components": [{"type": "Camera", "fieldOfView": 68},
                   {"type": "CameraFollow", "target": "Player", "updateType": "Late"}],
}

def rect(anchor, pivot, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot, "sizeDelta": size}

hud = {
    "name": "UI", "components": [{"type": "Canvas", "sortingOrder": 0}, {"type": "CanvasScaler"}],
    "children": [
        {"name": "CoinBar", "position": [40, -60, 0],
         "components": [rect([0, 1], [0, 1], [320, 110]),
                        {"type": "Image", "sprite": "rounded", "color": [0.12, 0.08, 0.05, 0.65], "raycastTarget": False}],
         "children": [
             {"name": "Icon", "position": [20, 0, 0],
              "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                              "sizeDelta": [84, 84]},
                             {"type": "Image", "sprite": "coin", "raycastTarget": False}]},
             {"name": "Amount", "position": [120, 0, 0],
              "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                              "sizeDelta": [190, 90]},
                             {"type": "Text", "text": "0", "fontSize": 64, "color": [1, 0.93, 0.6, 1], "alignment": "MiddleLeft",
                              "bold": True}]}]},
        # The walking hint: light text on a dark backing, readable on sand and road alike.
        # It goes away once the cowboy has walked a few steps, or when tapped.
        {"name": "Hint", "position": [0, 170, 0],
         "components": [rect([0.5, 0], [0.5, 0], [780, 86]),
                        {"type": "Image", "sprite": "rounded", "color": [0.12, 0.08, 0.05, 0.7]},
                        {"type": "Button", "onClick": [{"target": "UI/Hint", "call": "SetActive", "arg": False}]},
                        {"type": "WalkHint", "player": "Player", "walkDistance": 2}],
         "children": [
             {"name": "Label", "position": [0, 0, 0],
              "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                              "sizeDelta": [-32, 0]},
                             {"type": "Text", "text": "Walk with the stick, WASD or arrows", "fontSize": 40,
                              "color": [1, 0.97, 0.88, 1], "alignment": "MiddleCenter", "raycastTarget": False}]}]},
        joystick.JOYSTICK,
    ] + goods["hud"],
}

doc = {
    "assets": [{"name": "PlayerSpeed", "type": "FloatVariable", "value": 6}] + goods["assets"] + fight.assets() + textures.ASSETS,
    "templates": goods["templates"] + fight.templates(),
    "objects": [{"name": "Game", "components": [{"type": "Manager"}], "children": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "@BG", "loop": True, "volume": 0.35,
                                          "playOnAwake": True, "outputAudioMixerGroup": "@Music"}]}] + goods["game"]
        + [fight.battle_controller()]},
        town, player, camera, hud],
}
flow.add_to(doc)  # first: the economy and commerce find the flow's game controller and audio
meta.add_to(doc)  # the reward on the victory panel and the checkpoint panel
waves.add_to(doc)  # the battle levels' waves, loot and start zone, inside the flow's arena
economy.ensure_flow(doc)
commerce.add_to(doc)
ads.add_to(doc)  # after flow: it extends the result panels
allies.add_to(doc)
hands.add_to(doc)  # after commerce: helpers supply its shops and stations
train_town.add_to(doc, commerce.find)
header = ("// The town: main street with its buildings, the railway, nature, the player's cowboy,\n"
          "// the camera rig and the HUD. Laid out by tools/make_town.py; later subsystems add\n"
          "// their buildings here and keep these object paths stable.\n")
out.write_text(header + scene_text.dumps(doc) + "\n")
print("wrote", out)
