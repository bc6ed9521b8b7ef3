"""The visiting train on the railway: the locomotive with its smoke and running
sound, two wagons (buggies) that order goods and pay on the gold visit, and the
station board that counts down to the next arrival; the freight crate where
the player leaves wood and the wagon hand who carries it to the wood wagon
while the train waits.

add_to(doc) replaces the plain train make_town.py lays on the rails, and adds
the board, the crate, the hand and the savers. The wagons' and the hand's pads
are in progression.py.
"""
from . import economy as E
from . import hands as H

TRAIN = "Town/Railway/Train"
# local x along the rails: where an arrival starts, the platform stop, where a departure ends
FROM, STATION, TO = -46.0, -4.0, 46.0
SPEED = 8.0
COOLDOWN = 60.0          # seconds between a departure and the next arrival
FIRST_ARRIVAL = 20.0     # seconds before the first train of a new game
# wagon slot: goods it orders, money per item, order bounds (x inclusive, y exclusive, rounded down to tens)
WAGONS = [("Wood", 3, (20, 60)), ("DragonFruit", 4, (10, 40))]
WAGON_GAP = 5.5          # metres between wagon centres, behind the locomotive


def wagon(i, kind, price, rng):
    pile = {"type": "PileLayout", "columns": 3, "rows": 6, "layerHeight": 0.22, "spacing": [0.5, 0.55], "centred": True}
    labels = E.world_canvas("Labels", [0, 0, 0], [140, 60], [], rot=(40, -90, 0))
    labels["components"].append({"type": "GridLayoutGroup", "cellSize": [120, 56], "spacing": [8, 0],
                                 "childAlignment": "MiddleCenter"})
    return {"name": f"Wagon_{i}", "position": [0, 0, -6.5 - WAGON_GAP * i], "children": [
        {"name": "Model", "components": [{"type": "MeshRenderer", "model": "vehicle/wagon", "shadowRadius": 1.2},
                                         {"type": "TweenAnimation", "kind": "Move", "amount": [0, 0.04, 0],
                                          "duration": 0.22}]},
        {"name": "Items", "position": [0, 1.05, 0], "components": [pile]},
        {"name": "Money", "position": [0, 1.05, 0], "active": False, "components": [dict(pile)]},
        {"name": "LabelHolder", "position": [0, 2.9, 0], "scale": 0, "children": [labels]},
        {"name": "Sound", "components": [{"type": "AudioSource", "clip": "@Pop", "volume": 0.5}]},
    ], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [4.6, 2, 4.6], "center": [0, 1, 0]},
        {"type": "Buggy", "_Train": TRAIN, "_Collider": ".", "_CollectibleType": kind, "collectiblePrice": price,
         "_BuggyData": {"FileName": f"Buggy_{i}", "qty": 0, "maxQty": 0},
         "itemLayoutBase": "./Items", "moneyLayoutBase": "./Money", "itemUILayout": "./LabelHolder/Labels",
         "randomRange": list(rng), "enumeratorTime": 0.1, "_AudioSource": "./Sound"},
    ]}


def train():
    wagons = [wagon(i, *w) for i, w in enumerate(WAGONS)]
    loco = {"name": "Locomotive", "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "model": "vehicle/locomotive", "shadowRadius": 1.5},
                                        {"type": "TweenAnimation", "kind": "Rotate", "amount": [0, 0, 1.2],
                                         "duration": 0.3}]},
        {"name": "Smoke", "position": [0, 3.1, 1.8], "components": [
            {"type": "ParticleSystem", "preset": "Smoke", "looping": True, "rate": 14, "burst": 4, "lifetime": 2.2,
             "speed": 1.4, "size": 0.55, "maxParticles": 64, "color": [0.85, 0.85, 0.85, 0.8]}]},
    ]}
    slots = [{"isReadyToUnlock": False, "isUnlock": False} for _ in WAGONS]
    return {"name": "Train", "position": [FROM, 0, 50], "rotation": [0, 90, 0], "children": [loco] + wagons + [
        {"name": "RunSound", "components": [{"type": "AudioSource", "clip": "@TrainRun", "loop": True, "volume": 0.4}]}],
        "components": [{"type": "Train", "from": FROM, "station": STATION, "to": TO, "speed": SPEED,
                        "coolDown": COOLDOWN, "_Buggies": [f"./Wagon_{i}" for i in range(len(WAGONS))],
                        "_TrainData": {"coolDown": FIRST_ARRIVAL, "isWaiting": False, "isGold": False,
                                       "_TrainBuggies": slots},
                        "smoke": "./Locomotive/Smoke",
                        "_tweenAnimations": ["./Locomotive/Body"] + [f"./Wagon_{i}/Model" for i in range(len(WAGONS))],
                        "_audioSource": "./RunSound", "countdownText": "Town/Railway/Board/Time",
                        "countdownBoard": "Town/Railway/Board"}]}


def board():
    b = E.world_canvas("Board", [-3.0, 4.9, 44.0], [300, 130], [
        {"name": "Back", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.image("rounded", (0.12, 0.08, 0.05, 0.8))]},
        {"name": "Title", "position": [0, 32, 0], "components": [
            E.rect([0.5, 0.5], [0.5, 0.5], [280, 50]), E.text("NEXT TRAIN", 36, (1, 0.85, 0.5, 1), bold=True)]},
        {"name": "Time", "position": [0, -24, 0], "components": [
            E.rect([0.5, 0.5], [0.5, 0.5], [280, 64]), E.text("0:20", 56, (1, 1, 1, 1), bold=True)]},
    ], scale=0.016)
    return b


# The freight crate takes the player's wood; the wagon hand carries it to the wood wagon.
CRATE = {"name": "FreightCrate", "kind": "Wood", "capacity": 16, "position": (-13.5, 40.5)}
HAND = {"name": "WagonHand", "position": (-15.8, 41.0), "wagon": 0, "carry": 4}


def crate():
    pile = E.pile_object(CRATE["name"], CRATE["kind"], CRATE["capacity"], CRATE["position"], True)
    pile["components"][1]["countData"]["FileName"] = "Railway_FreightCrate"
    pile["components"].append({"type": "Store", "_CollectibleLayout": "."})
    return pile


def wagon_hand():
    x, z = HAND["position"]
    return {"name": HAND["name"], "layer": "Character", "position": [x, 0, z], "rotation": [0, 90, 0],
            "children": [H.stack()], "components": [
                dict(H.AGENT),
                {"type": "Animator", "controller": "customer"},
                {"type": "CharacterRenderer", "kind": "Helper"},
                {"type": "TrainHelper", "_Store": f"Town/Railway/{CRATE['name']}", "maxCollectible": HAND["carry"],
                 "_Layout": "./Stack", "stoppingThreshold": H.ARRIVAL, "_Buggy": f"{TRAIN}/Wagon_{HAND['wagon']}"}]}


def add_to(doc, find):
    railway = find(doc["objects"], "Town/Railway")
    railway["children"] = [c for c in railway["children"] if c["name"] != "Train"] + [
        train(), board(), crate(), wagon_hand()]
    listener = find(doc["objects"], "Game/SaveListener")
    listener["components"][0]["response"] += [{"target": t, "call": "SaveData"} for t in
                                              [TRAIN] + [f"{TRAIN}/Wagon_{i}" for i in range(len(WAGONS))] +
                                              [f"Town/Railway/{CRATE['name']}"]]
