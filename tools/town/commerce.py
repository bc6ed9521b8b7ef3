"""Commerce: the shops behind their pads (stands, queue, money pile), the
processing stations (tray, store pile, label, slider), the hotel and its two
customer looks, the roaming areas, the town's navigation surface and the
tutorial's guide arrow on the player.

add_to(doc) runs after the economy has built the pads: each shop or station
replaces the plain shell its pad shows when paid, so it appears with the pad
and keeps the pad's object path (Town/Economy/Pads/<pad>/<shell>).
"""
from . import economy as E

CALL_EVENT = "CallCustomer"

# name of the pad, stands [(kind, capacity, price, (min, max) order)], money pile capacity
SHOPS = {
    "Pad_FruitStand": {"stands": [("DragonFruit", 12, 3, (1, 3))], "money": 36},
    "Pad_Lumberyard": {"stands": [("Wood", 16, 2, (2, 4)), ("Revolver", 6, 15, (1, 2))], "money": 45},
    "Pad_HayBarn": {"stands": [("Hay", 16, 3, (2, 5))], "money": 45},
    "Pad_BeerStall": {"stands": [("Beer", 10, 10, (1, 3))], "money": 45},
}
# The gunsmith opens the lumberyard's revolver stand (its replayed unlock event).
OPEN_STANDS = {"Pad_Gunsmith": [("Town/Economy/Pads/Pad_Lumberyard/Lumberyard", 1)]}
STATIONS = {
    "Pad_Gunsmith": {"input": "Wood", "output": "Revolver", "batch": 4, "time": 4.0, "tray": 8, "store": 6},
    "Pad_Brewery": {"input": "Hay", "output": "Beer", "batch": 3, "time": 3.0, "tray": 9, "store": 6},
}
HOTEL = {"position": (-5.2, 34.0), "customers": 4}
# Squares clear of every building, so a customer's random goal is always a place to stand:
# the middle of the street, the east lot past the hay barn, the lane by the wood.
ROAMING = [((0, 16), (6, 10)), ((15.5, 31), (4, 4)), ((-14, 9), (3, 10))]
TUTORIAL_NEVER = 1_000_000_000  # a step that no gathering ends


def label(text, size, color=(1, 1, 1, 1)):
    return {"components": [E.rect([0.5, 0.5], [0.5, 0.5], [220, 60]), E.text(text, size, color, bold=True)]}


def stand(i, kind, cap, price, rng, x):
    return {"name": f"Stand_{i}", "position": [x, 0, 2.4], "children": [
        {"name": "Table", "position": [0, 0.4, 0], "scale": [1.6, 0.8, 1.1],
         "components": [{"type": "MeshRenderer", "model": "primitive/box", "color": [0.55, 0.36, 0.2, 1]}]},
        {"name": "Items", "position": [0, 0.85, 0], "components": [
            {"type": "PileLayout", "columns": 3, "rows": 2, "layerHeight": 0.22, "spacing": [0.45, 0.45], "centred": True}]},
    ]}, {"_ShopItemData": {"collectibleType": kind, "qty": 0, "maxQty": cap},
         "_layoutBase": f"./Stand_{i}/Items", "itemPrice": price, "isUnlock": i == 0, "randomRange": list(rng)}


# Footprints (width x depth, metres at scale 1) of the building models a shop or station opens.
FOOTPRINTS = {"building/general_store": (6, 5), "building/mill": (4, 4), "building/brewery": (6, 5),
              "building/stable": (6, 7), "building/gunsmith": (5, 4.5)}


def shell_mesh(model, scale):
    # Solid, so the player walks round it, and carved out of the navigation mesh
    # when the building opens, so customers do too.
    w, d = FOOTPRINTS[model]
    return {"name": "Model", "position": [0, 0, -1.5], "scale": scale, "layer": "Obstacle",
            "components": [{"type": "MeshRenderer", "model": model, "shadowRadius": 1.5},
                           {"type": "BoxCollider", "size": [w, 5, d], "center": [0, 2.5, 0]},
                           {"type": "NavMeshObstacle"}]}


def shop_object(shell, pad_name, spec):
    model, scale = shell["components"][0]["model"], shell.get("scale", 1)
    children, items = [shell_mesh(model, scale)], []
    xs = [-1.0, 1.0] if len(spec["stands"]) == 2 else [0.0]
    for i, (kind, cap, price, rng) in enumerate(spec["stands"]):
        obj, item = stand(i, kind, cap, price, rng, xs[i])
        children.append(obj)
        items.append(item)
    pile = E.pile_object("MoneyPile", "Coin", spec["money"], (-3.6, 2.6), False)
    pile["countData"] = None
    pile["components"][1]["countData"]["FileName"] = f"{pad_name}_Money"
    children.append(pile)
    children.append({"name": "Queue", "position": [3.0, 0, 3.2], "components": [
        {"type": "ShopQueue", "maxCustomer": 3, "CallCustomerEvent": f"@{CALL_EVENT}", "putMoney": "./Sound"}],
        "children": [{"name": "Sound", "components": [{"type": "AudioSource", "clip": "@Money", "volume": 0.6}]}]})
    children.append(E.world_canvas("Labels", [0, 3.2, 2.4], [260, 60], [], active=True))
    children[-1]["components"].append({"type": "GridLayoutGroup", "cellSize": [120, 56], "spacing": [8, 0],
                                       "childAlignment": "MiddleCenter"})
    children.append(E.world_canvas("Full", [-3.6, 2.4, 2.6], [220, 60], [
        dict(label("PAY FIRST", 36, (1, 0.35, 0.25, 1)), name="Label")], active=False))
    children.append({"name": "PutSound", "components": [{"type": "AudioSource", "clip": "@Pop", "volume": 0.5}]})
    for c in children:
        c.pop("countData", None)
    return {"name": shell["name"], "position": shell["position"], "rotation": shell.get("rotation", [0, 0, 0]),
            "active": False, "children": children, "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [4.2, 1.5, 2.6], "center": [0, 0.75, 3.2]},
                {"type": "Shop", "_ShopItems": items, "collectibleLayout": "./MoneyPile",
                 "_ShopData": {"FileName": pad_name.replace("Pad_", "Shop_")}, "itemUILayout": "./Labels",
                 "putCollectible": "./PutSound", "fullWarning": "./Full"}]}


def station_object(shell, pad_name, spec):
    model, scale = shell["components"][0]["model"], shell.get("scale", 1)
    base = pad_name.replace("Pad_", "")
    tray = E.pile_object("Tray", spec["input"], spec["tray"], (-1.6, 2.4), False)
    tray["components"] = [c for c in tray["components"] if c["type"] != "BoxCollider"]
    tray["components"][0]["countData"]["FileName"] = f"{base}_Tray"
    out = E.pile_object("Output", spec["output"], spec["store"], (2.6, 2.4), False)
    out["components"][1]["countData"]["FileName"] = f"{base}_Output"
    out["components"].append({"type": "Store", "_CollectibleLayout": "."})
    slider = E.world_canvas("Progress", [0, 2.6, 1.6], [180, 28], [
        {"name": "Back", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.image("white", (0.1, 0.08, 0.05, 0.8))]},
        {"name": "Fill", "components": [E.rect([0, 0], [0, 0.5], [0, 0], [0, 1]), E.image("white", (0.4, 0.85, 1, 1))]}])
    slider["components"].append({"type": "Slider", "interactable": False, "fillRect": "./Fill", "value": 0})
    labels = E.world_canvas("Labels", [-1.6, 2.2, 2.4], [140, 60], [])
    children = [shell_mesh(model, scale), tray, out, slider, labels, {"name": "ProcessPoint", "position": [0, 1.2, 1.2]}]
    return {"name": shell["name"], "position": shell["position"], "rotation": shell.get("rotation", [0, 0, 0]),
            "active": False, "children": children, "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [2.2, 1.5, 2.4], "center": [-1.6, 0.75, 2.6]},
                {"type": "ResourceMaker", "_CollectibleType": spec["input"], "_ProcessCollectibleType": spec["output"],
                 "requireCollectible": spec["batch"], "processTime": spec["time"], "itemUILayout": "./Labels",
                 "processPosition": "./ProcessPoint", "processSlider": "./Progress", "_Store": "./Output",
                 "_CollectibleLayout": "./Tray"}]}


def customer_template(name, variant):
    bubble = E.world_canvas("Bubble", [0, 2.5, 0], [170, 80], [
        {"name": "Back", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.image("rounded", (1, 1, 1, 0.92))]},
        {"name": "Icon", "position": [-38, 0, 0], "components": [E.rect([0.5, 0.5], [0.5, 0.5], [64, 64]), E.image("coin")]},
        {"name": "Qty", "position": [34, 0, 0], "components": [
            E.rect([0.5, 0.5], [0.5, 0.5], [90, 70]), E.text("x1", 44, (0.2, 0.12, 0.05, 1), "MiddleLeft", True)]},
    ], rot=(40, 0, 0), scale=0.011)
    return {"name": name, "layer": "Character", "children": [
        bubble,
        {"name": "Happy", "position": [0, 2.2, 0], "components": [{"type": "ParticleSystem", "preset": "Emoji", "burst": 1}]},
        {"name": "Sad", "position": [0, 2.2, 0], "components": [
            {"type": "ParticleSystem", "preset": "Emoji", "burst": 1, "sprite": "emoji_sad"}]},
    ], "components": [
        {"type": "NavMeshAgent", "speed": 3.2, "radius": 0.35, "stoppingDistance": 0.1},
        {"type": "Animator", "controller": "customer"},
        {"type": "CharacterRenderer", "kind": "Customer", "variant": variant},
        {"type": "Customer", "popup": "./Bubble", "orderImage": "./Bubble/Icon", "qtyText": "./Bubble/Qty",
         "happyEmoji": ["./Happy"], "sadEmoji": ["./Sad"]},
        {"type": "ShopQueueEventListener", "gameEvent": f"@{CALL_EVENT}",
         "response": [{"target": ".", "call": "GotoQueue"}]},
    ]}


def find(objs, path):
    parts = path.split("/")
    level = objs
    found = None
    for p in parts:
        found = next((o for o in level if o.get("name") == p), None)
        if found is None: return None
        level = found.get("children", [])
    return found


def hotel():
    x, z = HOTEL["position"]
    return {"name": "Hotel", "position": [x, 0, z], "children": [
        {"name": "Spawn_0", "position": [1.0, 0, -1.0]}, {"name": "Spawn_1", "position": [1.0, 0, 1.0]}],
        "components": [{"type": "Hotel", "customer": ["$Customer_A", "$Customer_B"],
                        "spawnPoint": ["./Spawn_0", "./Spawn_1"], "customerParent": "Town/Commerce/Customers",
                        "countData": {"FileName": "Hotel", "TotalCount": HOTEL["customers"], "MaxCount": 0}}]}


def roaming():
    areas = []
    for i, ((x, z), (w, d)) in enumerate(ROAMING):
        areas.append({"name": f"Area_{i}", "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [w, 0.2, d], "center": [0, 0.1, 0]}]})
    return {"name": "Roaming", "children": areas}


def guide():
    steps = [
        {"destination": "Town/Nature/Bush_0", "count": 2, "_CollectibleType": "DragonFruit"},
        {"destination": "Town/Economy/Pads/Pad_FruitStand", "count": TUTORIAL_NEVER, "_CollectibleType": "Coin"},
        {"destination": "Town/Economy/Pads/Pad_FruitStand/FruitStand/Stand_0", "count": TUTORIAL_NEVER,
         "_CollectibleType": "Coin"},
    ]
    return {"name": "Guide", "children": [{"name": "Arrow", "position": [0, 0.08, 0], "children": [
        {"name": "Head", "position": [0, 0, 1.3], "rotation": [90, 0, 0], "scale": [0.35, 0.5, 0.12],
         "components": [{"type": "MeshRenderer", "model": "primitive/cone", "color": [1, 0.85, 0.2, 1]}]}]}],
        "components": [{"type": "Tutorial", "_TutorialDestinations": steps, "arrow": "./Arrow", "showOnStart": True}]}


def add_to(doc):
    objects = doc["objects"]
    pads = find(objects, "Town/Economy/Pads")
    savers = []
    for pad in pads["children"]:
        name = pad["name"]
        shell_index = next((i for i, c in enumerate(pad["children"]) if c["name"] not in ("Display", "Lock", "Confetti")), None)
        if shell_index is None: continue
        shell = pad["children"][shell_index]
        path = f"Town/Economy/Pads/{name}/{shell['name']}"
        if name in SHOPS:
            pad["children"][shell_index] = shop_object(shell, name, SHOPS[name])
            savers += [path, f"{path}/MoneyPile"]
        elif name in STATIONS:
            pad["children"][shell_index] = station_object(shell, name, STATIONS[name])
            savers += [f"{path}/Tray", f"{path}/Output"]
        unlockable = next(c for c in pad["components"] if c["type"] == "Unlockable")
        for target, index in OPEN_STANDS.get(name, []):
            unlockable["UnlockEvent"].append({"target": target, "call": "UnlockShopItem", "arg": index})
    town = find(objects, "Town")
    town["children"].append({"name": "NavMesh", "components": [{"type": "NavMeshSurface"}]})
    town["children"].append({"name": "Commerce", "children": [hotel(), roaming(), {"name": "Customers"}]})
    savers.append("Town/Commerce/Hotel")
    listener = find(objects, "Game/SaveListener")
    listener["components"][0]["response"] += [{"target": t, "call": "SaveData"} for t in savers]
    gc = find(objects, "Game/GameController")
    gc["components"][0]["customerRoaming"] = [f"Town/Commerce/Roaming/Area_{i}" for i in range(len(ROAMING))]
    player = find(objects, "Player")
    player.setdefault("children", []).append(guide())
    ctrl = next(c for c in player["components"] if c["type"] == "PlayerController")
    ctrl["_Tutorial"] = "Player/Guide"
    doc["assets"].append({"name": CALL_EVENT, "type": "ShopQueueEvent"})
    doc["templates"] += [customer_template("Customer_A", 0), customer_template("Customer_B", 1)]
