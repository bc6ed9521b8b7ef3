"""Hired hands: worker cowboys that cut the town's trees, berry bushes and hay
fields for a store pile each, and helper cowboys that carry from those piles
to a shop stand or a station's tray.

Each store is a put-less pile (Town/Hands/<store>) whose Store component the
nearby resources belong to. A worker is the shell of its pad: paying the pad
shows it and it starts by itself. A helper stands by its pile from the first
start, idle and waving; its pad's replayed unlock event (GotoStore) puts it to
work at every start once bought. Prices and order live in progression.py.

add_to(doc) runs after the economy and commerce modules: it needs the pads,
the shops and the stations they built.
"""
from . import economy as E
from . import fight as F

# Store piles by the resources: name, kind, capacity, (x, z), which resources
# (Town/Nature/<name>) belong to it.
STORES = [
    {"name": "WoodYard", "kind": "Wood", "capacity": 16, "position": (-15.5, 2.0),
     "resources": [f"Tree_{i}" for i in range(6)]},
    {"name": "BerryCrate", "kind": "DragonFruit", "capacity": 12, "position": (17.5, 9.0),
     "resources": [f"Bush_{i}" for i in range(6)]},
    {"name": "HayStack", "kind": "Hay", "capacity": 15, "position": (20.5, -13.5),
     "resources": [f"HayField_{i}" for i in range(4)]},
]

# Workers: the pad whose shell they are, their store, hits per trip.
WORKERS = {
    "Pad_Woodcutter": {"name": "Woodcutter", "store": "WoodYard", "hits": 3},
    "Pad_BerryPicker": {"name": "BerryPicker", "store": "BerryCrate", "hits": 3},
    "Pad_HayCutter": {"name": "HayCutter", "store": "HayStack", "hits": 2},
}

SHOPS = "Town/Economy/Pads"
# Helpers: name, where it waits, its store, what it carries to, threshold.
HELPERS = [
    {"name": "LumberHand", "position": (-13.5, 3.5), "store": "WoodYard", "pad": "Pad_LumberHand",
     "shop": f"{SHOPS}/Pad_Lumberyard/Lumberyard", "stand": 0, "carry": 4},
    {"name": "FruitHand", "position": (19.5, 9.5), "store": "BerryCrate", "pad": "Pad_FruitHand",
     "shop": f"{SHOPS}/Pad_FruitStand/FruitStand", "stand": 0, "carry": 3},
    {"name": "BreweryHand", "position": (18.5, -12.0), "store": "HayStack", "pad": "Pad_BreweryHand",
     "station": f"{SHOPS}/Pad_Brewery/Brewery", "carry": 5},
]

AGENT = {"type": "NavMeshAgent", "speed": 3.5, "radius": 0.35, "stoppingDistance": 0.3}
# Piles, stands and trays stand on the edge of the walkable ground: a hand is
# there within this much more than its agent's stopping distance.
ARRIVAL = {"useConstant": True, "constantValue": 0.8}


def stack(pos=(0, 1.0, -0.45)):
    """The stack on a hand's back: two items a layer, climbing upwards."""
    return {"name": "Stack", "position": list(pos), "components": [
        {"type": "PileLayout", "columns": 1, "rows": 2, "layerHeight": 0.22, "spacing": [0.45, 0.45],
         "centred": True}]}


def store_object(spec):
    pile = E.pile_object(spec["name"], spec["kind"], spec["capacity"], spec["position"], False)
    pile["components"][1]["countData"]["FileName"] = f"Hands_{spec['name']}"
    pile["components"].append({"type": "Store", "_CollectibleLayout": "."})
    return pile


def worker(shell, pad_name, spec):
    path = f"{SHOPS}/{pad_name}/{spec['name']}"
    tools = [{"name": name, "active": False, "components": [{"type": "HeldItem", "tool": tool}]}
             for name, tool in F.TOOLS]
    # The shears snap while the worker cuts a bush.
    tools[1]["components"].append({"type": "Animator", "controller": "scissors"})
    effects = [
        {"name": "Slash", "position": [0, 1.0, 0.8], "components": [
            {"type": "ParticleSystem", "preset": "Sparkle", "burst": 6, "color": [1, 1, 0.85, 1], "lifetime": 0.25}]},
        {"name": "Impact", "position": [0, 0.9, 0.9], "components": [
            {"type": "ParticleSystem", "preset": "Impact", "burst": 8, "color": [0.9, 0.8, 0.6, 1], "lifetime": 0.3}]},
    ]
    return {"name": spec["name"], "layer": "Character", "position": shell["position"], "active": False,
            "children": tools + effects + [stack()], "components": [
                dict(AGENT),
                {"type": "Animator", "controller": "worker"},
                {"type": "CharacterRenderer", "kind": "Worker"},
                {"type": "WorkerCowboy", "_Store": f"Town/Hands/{spec['store']}",
                 "tools": [f"./{name}" for name, _ in F.TOOLS], "slashEffect": "./Slash",
                 "impactEffect": "./Impact", "_Layout": "./Stack", "maxHitCount": spec["hits"],
                 "scissor": "./Shears", "stoppingThreshold": ARRIVAL}]}


def helper(spec):
    x, z = spec["position"]
    comp = {"_Store": f"Town/Hands/{spec['store']}", "maxCollectible": spec["carry"], "_Layout": "./Stack",
            "stoppingThreshold": ARRIVAL}
    if "shop" in spec:
        comp.update({"type": "ShopHelper", "_Shop": spec["shop"], "shopItemIndex": spec["stand"]})
    else:
        comp.update({"type": "ResourceMakerHelper", "_CollectibleLayout": f"{spec['station']}/Tray",
                     "_ResourceMaker": spec["station"]})
    return {"name": spec["name"], "layer": "Character", "position": [x, 0, z], "rotation": [0, 180, 0],
            "children": [stack()], "components": [
                dict(AGENT),
                {"type": "Animator", "controller": "customer"},
                {"type": "CharacterRenderer", "kind": "Helper"},
                comp]}


def add_to(doc):
    from .commerce import find
    objects = doc["objects"]
    nature = find(objects, "Town/Nature")
    for spec in STORES:
        for name in spec["resources"]:
            res = next(o for o in nature["children"] if o["name"] == name)
            res["components"][0]["_Store"] = f"Town/Hands/{spec['name']}"
    pads = find(objects, "Town/Economy/Pads")
    for pad in pads["children"]:
        spec = WORKERS.get(pad["name"])
        if not spec: continue
        i = next(i for i, c in enumerate(pad["children"]) if c["name"] == spec["name"])
        pad["children"][i] = worker(pad["children"][i], pad["name"], spec)
    town = find(objects, "Town")
    town["children"].append({"name": "Hands", "children": [store_object(s) for s in STORES] +
                             [helper(h) for h in HELPERS]})
    listener = find(objects, "Game/SaveListener")
    listener["components"][0]["response"] += [{"target": f"Town/Hands/{s['name']}", "call": "SaveData"}
                                              for s in STORES]
