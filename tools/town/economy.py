"""The first economy loop of the town: goods item templates and their pools,
the HUD counters and pop-ups, the bank with its money pile, the put piles and
the unlock pads of tools/town/progression.py.

build() returns the assets, templates, scene objects, Game children and HUD
children that make_town.py adds to the town.
"""
from . import progression as P

KINDS = P.KINDS
SPRITES = ["coin", "wood", "dragonfruit", "apple", "beer", "stone", "revolver", "shotgun", "hay"]
ITEM_CLASS = {"Coin": "Money", "Wood": "Wood"}
SAVE_EVENT = "SaveDataEvent"  # the game controller's save-data channel


def rect(anchor, pivot, size, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor_max or anchor, "pivot": pivot,
            "sizeDelta": size}


def text(value, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=False):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": align, "bold": bold}


def image(sprite, color=None, **kw):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": False}
    if color: c["color"] = list(color)
    c.update(kw)
    return c


def world_canvas(name, pos, size, children, rot=(40, 0, 0), active=True, scale=0.014):
    o = {"name": name, "position": list(pos), "rotation": list(rot), "scale": scale,
         "components": [{"type": "RectTransform", "sizeDelta": size},
                        {"type": "Canvas", "renderMode": "WorldSpace"}],
         "children": children}
    if not active: o["active"] = False
    return o


# ---- templates ----

def item_templates():
    out = []
    for kind, sprite in zip(KINDS, SPRITES):
        out.append({
            "name": f"Item_{kind}",
            "components": [
                {"type": ITEM_CLASS.get(kind, "Money"), "_collectibleType": kind, "collectibleUI": "@Popup",
                 "_collider": ".", "count": 1},
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.5, "center": [0, 0.3, 0],
                 "enabled": False},
            ],
            "children": [{"name": "Visual", "components": [{"type": "MeshRenderer", "model": f"item/{sprite}"}]}],
        })
    return out


def popup_template():
    return {"name": "PopupLabel", "components": [
        rect([0, 1], [0, 0.5], [180, 70]),
        {"type": "CollectibleUI", "image": "./Icon", "qtyText": "./Amount"}], "children": [
        {"name": "Icon", "position": [0, 0, 0],
         "components": [rect([0, 0.5], [0, 0.5], [60, 60]), image("coin")]},
        {"name": "Amount", "position": [70, 0, 0],
         "components": [rect([0, 0.5], [0, 0.5], [110, 70]), text("+1", 48, (1, 1, 1, 1), "MiddleLeft", True)]},
    ]}


def price_label_template():
    return {"name": "PriceLabel", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [110, 56]),
        {"type": "RequiredCollectibleUI", "qtyText": "./Qty", "_Image": "./Icon"}], "children": [
        {"name": "Icon", "position": [-30, 0, 0], "components": [rect([0.5, 0.5], [0.5, 0.5], [46, 46]), image("coin")]},
        {"name": "Qty", "position": [24, 0, 0],
         "components": [rect([0.5, 0.5], [0.5, 0.5], [70, 56]), text("0", 40, (1, 1, 1, 1), "MiddleLeft", True)]},
    ]}


def money_image_template():
    return {"name": "MoneyImage", "components": [rect([0.5, 0.5], [0.5, 0.5], [64, 64]), image("coin")]}


# ---- HUD ----

def hud_panels():
    """Counter panels for every kind but coin (the coin bar is the HUD's CoinBar)."""
    panels = []
    for i, (kind, sprite) in enumerate(zip(KINDS, SPRITES)):
        if i == 0: continue
        panels.append({"name": f"Panel_{kind}", "position": [40, -180 - 96 * (i - 1), 0], "active": False, "components": [
            rect([0, 1], [0, 1], [240, 84]),
            image("rounded", (0.12, 0.08, 0.05, 0.6))], "children": [
            {"name": "Icon", "position": [14, 0, 0],
             "components": [rect([0, 0.5], [0, 0.5], [64, 64]), image(sprite)]},
            {"name": "Amount", "position": [92, 0, 0],
             "components": [rect([0, 0.5], [0, 0.5], [140, 70]), text("0", 50, (1, 0.95, 0.8, 1), "MiddleLeft", True)]},
        ]})
    return {"name": "Goods", "components": [rect([0, 0], [0.5, 0.5], [0, 0], [1, 1])], "children": panels}


def hud_popups():
    return {"name": "Popups", "position": [300, -120, 0], "components": [rect([0, 1], [0, 1], [10, 10])]}



def counters():
    managers = [{"name": "Coin", "countText": "UI/CoinBar/Amount"}]
    for kind in KINDS[1:]:
        managers.append({"name": kind, "countText": f"UI/Goods/Panel_{kind}/Amount"})
    start = [P.STARTING_AMOUNTS.get(k, 0) for k in KINDS]
    return {"name": "UIManager", "components": [{
        "type": "UIManager", "_UICollectibleManagers": managers, "collectibleUIParent": "UI/Popups",
        "CollectibleUIImages": SPRITES, "spawnCollectibleText": [0] * len(KINDS),
        "_ComponentUITemplate": "$PriceLabel", "collectibleCount": start}]}


def pools():
    return {"name": "Pools", "components": [{
        "type": "PoolManager",
        "scriptablePooledObjectsBySO": ["@Popup"] + [f"@Item_{k}" for k in KINDS],
        "collectibleSO": [f"@Item_{k}" for k in KINDS]}]}


# ---- places ----

def pile_object(name, kind, capacity, pos, put, start=0, items_grid=(3, 3)):
    cols, rows = items_grid
    children = [
        {"name": "Base", "position": [0, 0.02, 0], "scale": [2.2, 1, 2.2],
         "components": [{"type": "MeshRenderer", "model": "primitive/plane", "color": [0.45, 0.32, 0.2, 1]}]},
        {"name": "Items", "position": [0, 0.15, 0], "components": [
            {"type": "PileLayout", "columns": cols, "rows": rows, "layerHeight": 0.22, "spacing": [0.55, 0.55],
             "centred": True}]},
        world_canvas("Full", [0, 2.2, 0], [200, 60], [
            {"name": "Label", "components": [rect([0.5, 0.5], [0.5, 0.5], [200, 60]),
                                             text("FULL", 48, (1, 0.35, 0.25, 1), bold=True)]}], active=False),
    ]
    return {"name": name, "position": [pos[0], 0, pos[1]], "children": children, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 1.5, 2.4], "center": [0, 0.75, 0]},
        {"type": "CollectibleLayout", "_CollectibleType": kind, "collectibleLayout": "./Items",
         "fullWarning": "./Full", "isPutCollectible": put,
         "countData": {"FileName": name, "TotalCount": start, "MaxCount": capacity}},
    ]}


def bank():
    x, z = P.BANK["position"]
    pile = pile_object("BankPile", "Coin", P.BANK["capacity"], (x, z), False)
    machine = {"name": "BankMachine", "position": [x - 1.6, 0, z], "children": [
        {"name": "Spawn", "position": [0, 1.2, 0]},
        world_canvas("Progress", [0, 2.4, 0], [180, 28], [
            {"name": "Back", "components": [rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]),
                                            image("white", (0.1, 0.08, 0.05, 0.8))]},
            {"name": "Fill", "components": [rect([0, 0], [0, 0.5], [0, 0], [0, 1]),
                                            image("white", (1, 0.8, 0.2, 1))]},
        ])], "components": [
        {"type": "Bank", "_collectibleLayout": "Town/Economy/BankPile", "interval": P.BANK["interval"],
         "spawnPoint": "./Spawn", "slider": "./Progress"}]}
    machine["children"][1]["components"].append(
        {"type": "Slider", "interactable": False, "fillRect": "./Fill", "value": 0})
    return [pile, machine]


def requirement(kind, amount):
    return {"CollectibleType": kind, "Qty": amount, "MaxQty": amount}


def pad_object(pad, by_name):
    x, z = pad["position"]
    ring1 = pad["ring"] == 1
    path = f"Town/Economy/Pads/{pad['name']}"
    shell_name, model, scale = pad["opens"]
    dz = -4.0 if z < 5 else 4.0
    shell = {"name": shell_name, "position": [0, 0, dz], "rotation": [0, 0 if dz < 0 else 180, 0], "scale": scale,
             "active": False, "components": [{"type": "MeshRenderer", "model": model, "shadowRadius": 1.5}]}
    display = {"name": "Display", "active": ring1, "children": [
        {"name": "Ground", "position": [0, 0.03, 0], "components": [{"type": "MeshRenderer", "model": "pad/coin"}]},
        world_canvas("Price", [0, 2.5, 0], [240, 150], [
            {"name": "Title", "position": [0, 50, 0], "components": [
                rect([0.5, 0.5], [0.5, 0.5], [240, 44]), text(pad["title"], 34, (1, 1, 1, 1), bold=True)]},
            {"name": "Labels", "position": [0, 0, 0], "components": [
                rect([0.5, 0.5], [0.5, 0.5], [240, 56]),
                {"type": "GridLayoutGroup", "cellSize": [110, 56], "spacing": [8, 0], "childAlignment": "MiddleCenter"}]},
            {"name": "FillBack", "position": [0, -50, 0], "components": [
                rect([0.5, 0.5], [0.5, 0.5], [200, 18]), image("white", (0.1, 0.08, 0.05, 0.8))]},
            {"name": "Fill", "position": [0, -50, 0], "components": [
                rect([0.5, 0.5], [0.5, 0.5], [200, 18]),
                image("white", (0.35, 0.85, 0.3, 1), imageType="Filled", fillMethod="Horizontal", fillAmount=0)]},
        ])]}
    lock = world_canvas("Lock", [0, 1.2, 0], [220, 60], [
        {"name": "Label", "components": [rect([0.5, 0.5], [0.5, 0.5], [220, 60]),
                                         text("Locked", 40, (0.85, 0.8, 0.75, 1), bold=True)]}], active=not ring1)
    confetti = {"name": "Confetti", "position": [0, 1, 0],
                "components": [{"type": "ParticleSystem", "preset": "Confetti", "burst": 40}]}
    unlock_event = [{"target": f"Town/Economy/Pads/{n}", "call": "UnlockableCanvas"}
                    for n in pad.get("makes_available", [])] + pad.get("unlock_event", [])
    return {"name": pad["name"], "position": [x, 0, z], "children": [display, lock, confetti, shell], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 1.5, 2.4], "center": [0, 0.75, 0],
         "enabled": ring1},
        {"type": "Unlockable", "bc": ".", "confetti": "./Confetti", "unlockableCanvas": "./Display",
         "unlockable": f"./{shell_name}", "lockCanvas": "./Lock",
         "unlockRequirementLayout": "./Display/Price/Labels", "requireSlider": "./Display/Price/Fill",
         "unlockableName": "./Display/Price/Title",
         "_UnlockRequirement": {"FileName": pad["name"],
                                "RequiredCollectibles": [requirement(k, a) for k, a in pad["price"]]},
         "UnlockEvent": unlock_event, "OnUnlockItem": pad.get("on_unlock", [])},
    ]}


def save_listener(savers):
    return {"name": "SaveListener", "components": [{
        "type": "VoidEventListener", "gameEvent": f"@{SAVE_EVENT}",
        "response": [{"target": t, "call": "SaveData"} for t in savers]}]}


def build():
    by_name = {p["name"]: p for p in P.PADS}
    piles = [pile_object(p["name"], p["kind"], p["capacity"], p["position"], p["put"]) for p in P.PILES]
    pads = [pad_object(p, by_name) for p in P.PADS]
    economy = {"name": "Economy", "children": bank() + piles + [{"name": "Pads", "children": pads}]}
    savers = (["Game/UIManager", "Town/Economy/BankPile"] + [f"Town/Economy/{p['name']}" for p in P.PILES] +
              [f"Town/Economy/Pads/{p['name']}" for p in P.PADS])
    game_children = [
        counters(), pools(), save_listener(savers),
        {"name": "Templates", "components": [{"type": "TemplateManager", "moneyUi": "$MoneyImage"}]},
        {"name": "CoinManager", "components": [{"type": "CoinManager", "destination": "UI/CoinBar/Icon",
                                                "canvasUi": "UI"}]},
        {"name": "CoinAnimator", "components": [{"type": "CoinAnimator", "_canvas": "UI",
                                                 "_destination": "UI/CoinBar/Icon", "_origin": "UI/CoinBar",
                                                 "_coinSprite": "coin", "_size": [72, 72]}]},
    ]
    assets = [{"name": "Popup", "type": "PooledObjectSO", "template": "$PopupLabel"}]
    assets += [{"name": f"Item_{k}", "type": "PooledObjectSO", "template": f"$Item_{k}"} for k in KINDS]
    templates = item_templates() + [popup_template(), price_label_template(), money_image_template()]
    return {"assets": assets, "templates": templates, "town": [economy], "game": game_children,
            "hud": [hud_panels(), hud_popups()]}


SHARED_SOUNDS = ["Money", "ActiveUnlockItem", "Coin", "Pop", "LevelComplete", "LevelFail", "TrainHorn", "BG"]


def ensure_flow(doc):
    """The game controller (its save-data channel saves the economy) and the
    audio manager (shared sounds by id), unless the flow's own town module has
    put them in already."""
    game = doc["objects"][0]
    types = {c["type"] for o in game.get("children", []) for c in o.get("components", [])}
    names = {a["name"] for a in doc["assets"]}
    if SAVE_EVENT not in names:
        doc["assets"].append({"name": SAVE_EVENT, "type": "VoidEvent"})
    if "GameController" not in types:
        game["children"].append({"name": "GameController", "components": [
            {"type": "GameController", "SaveDataEvent": f"@{SAVE_EVENT}"}]})
    if "AudioManager" not in types:
        game["children"].append({"name": "AudioManager", "components": [
            {"type": "AudioManager", "sounds": [{"clip": f"@{n}", "volume": 0.8} for n in SHARED_SOUNDS[:7]]}]})
