"""The battle levels' content: for each level of the arena, cover and walls, a start zone at
the player's spawn, waves of outlaws of growing size with mixed weapons, each guarding a pile
of loot money whose trigger opens when its wave is cleared, and on the middle level an enemy
shop whose customers flee when the player comes. Also the money labels of the result panels,
the start button of the HUD and the alert raised when every wave is cleared.

add_to(doc) fills in the arena that tools/town/flow.py lays out (its Level_i objects).
"""
from . import fight

ALL_CLEAR_EVENT = "AllBattleClear"

# Per level: the waves as (cowboys, seconds before joining, weapons cycled, money items, worth each).
LEVELS = [
    {"name": "Dry Creek", "waves": [(3, 0, ["Pistol"], 6, 5), (4, 6, ["Pistol"], 8, 5)]},
    {"name": "Red Mesa", "waves": [(4, 0, ["Pistol", "Shotgun"], 6, 4), (5, 5, ["Pistol"], 8, 4),
                                   (6, 10, ["Shotgun", "Pistol", "Pistol"], 10, 4)], "shop": True},
    {"name": "Outlaw Fort", "waves": [(5, 0, ["Pistol", "Shotgun"], 8, 6), (6, 4, ["Pistol", "Pistol", "Shotgun"], 9, 6),
                                      (7, 8, ["Shotgun", "Pistol"], 10, 6), (8, 12, ["Pistol", "Shotgun", "Shotgun"], 12, 6)]},
]

SPAWN = (0, 6)          # the player's place when the arena comes up (flow.py's SpawnPoint)
FIRST_WAVE_Z = 19       # out of the outlaws' sight from the spawn
WAVE_STEP_Z = 5
ENEMY_VIEW = 6          # the outlaws see as far as the player's cowboy does in battle: he can pick
                        # them off from the flank of a rank, seen by one at a time
ENEMY_HEALTH = 20       # one hit
HALF = 23               # the arena's ground spans x -24..24, z -6..42 (flow.py)


def level_path(i):
    return f"Arena/Level_{i}"


def walls(i):
    """Invisible walls along the ground's edge: the player cannot walk off the arena."""
    cz = 18
    sides = [("North", (0, cz + HALF + 0.5), (2 * HALF + 2, 1)), ("South", (0, cz - HALF - 0.5), (2 * HALF + 2, 1)),
             ("East", (HALF + 0.5, cz), (1, 2 * HALF + 2)), ("West", (-HALF - 0.5, cz), (1, 2 * HALF + 2))]
    return {"name": "Walls", "children": [
        {"name": n, "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "size": [sx, 3, sz], "center": [0, 1.5, 0]}]} for n, (x, z), (sx, sz) in sides]}


def cover(i, rows):
    """Barrels, rocks and fences between the waves, staggered so that each row leaves gaps."""
    out = []
    for r in range(rows):
        z = FIRST_WAVE_Z - 4 + r * WAVE_STEP_Z
        # Clear of the lane up the middle (|x| < 8), where the loot piles lie.
        for k, x in enumerate((-16, -10, 10, 16)):
            x += (r % 2) * 3 - 1.5 + (i % 2) * (1 if x > 0 else -1)
            model = ["prop/barrel", "prop/rock:0", "prop/fence", "prop/rock:2"][(k + r) % 4]
            size = [2.0, 1.2, 0.4] if model == "prop/fence" else [1.2, 1.4, 1.2]
            out.append({"name": f"Cover_{r}_{k}", "layer": "Obstacle", "position": [x, 0, z],
                        "components": [{"type": "MeshRenderer", "model": model, "shadowRadius": 0.6},
                                       {"type": "BoxCollider", "size": size, "center": [0, size[1] / 2, 0]}]})
    return {"name": "Cover", "children": out}


def loot_pile(items, worth):
    """A pile of money bundles; its trigger stays off until its wave is cleared."""
    coins = []
    for n in range(items):
        coins.append({"name": f"Cash_{n}", "components": [
            {"type": "Money", "_collectibleType": "Coin", "count": worth, "collectibleUI": "@Popup"}],
            "children": [{"name": "Visual", "components": [{"type": "MeshRenderer", "model": "money_stack"}]}]})
    return {"name": "Loot", "components": [
        {"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [2.6, 1.5, 2.6], "center": [0, 0.75, 0]},
        {"type": "LootMoney", "_Collectibles": [f"./Items/Cash_{n}" for n in range(items)], "_AudioSource": "."},
        {"type": "AudioSource", "clip": "@Coin", "volume": 0.5},
    ], "children": [
        {"name": "Base", "position": [0, 0.02, 0], "scale": [2.4, 1, 2.4],
         "components": [{"type": "MeshRenderer", "model": "primitive/plane", "color": [0.35, 0.55, 0.25, 1]}]},
        {"name": "Items", "position": [0, 0.15, 0], "components": [
            {"type": "PileLayout", "columns": 3, "rows": 2, "layerHeight": 0.3, "spacing": [0.7, 0.5], "centred": True}],
         "children": coins},
    ]}


def wave(i, k, size, interval, weapons, items, worth):
    path = f"{level_path(i)}/Waves/Wave_{k}"
    z = FIRST_WAVE_Z + k * WAVE_STEP_Z
    enemies = []
    for n in range(size):
        name = f"Outlaw_{n}"
        # Two ranks, the second half a step behind and offset.
        rank, col = divmod(n, 6)
        x = (col - (min(size - rank * 6, 6) - 1) / 2) * 2.4 + rank * 1.2
        c = fight.cowboy(name, f"{path}/{name}", "Enemy", (round(x, 3), 0, 2.2 * rank), 180,
                         weapon=weapons[n % len(weapons)], look="Enemy", variant=n + k, view=ENEMY_VIEW,
                         health=ENEMY_HEALTH)
        enemies.append(c)
    listener = {"name": "OnDeath", "components": [{"type": "TransformEventListener", "gameEvent": f"@{fight.DEATH_EVENT}",
                                                   "response": [{"target": path, "call": "CowboyDeathCallback"}]}]}
    pile = loot_pile(items, worth)
    pile["position"] = [(-1) ** k * 6, 0, 3.5]
    return {"name": f"Wave_{k}", "position": [0, 0, z], "components": [
        {"type": "Wave", "interval": interval, "lootCollider": "./Loot",
         "enemies": [f"./Outlaw_{n}" for n in range(size)]}],
        "children": enemies + [pile, listener]}


def start_zone():
    """Standing on the spawn shows the start button (the player's cowboy reacts to the tag)."""
    return {"name": "StartZone", "tag": "StartBattle", "position": [SPAWN[0], 0, SPAWN[1]],
            "components": [{"type": "BoxCollider", "size": [4, 2, 4], "center": [0, 1, 0], "isTrigger": True},
                           {"type": "MeshRenderer", "model": "pad/plus", "color": [0.95, 0.75, 0.2, 1]}]}


def enemy_shop(i):
    """A saloon by the spawn whose four customers flee north when the player comes near."""
    path = f"{level_path(i)}/EnemyShop"
    customers = []
    for n in range(4):
        customers.append({"name": f"Customer_{n}", "layer": "Character", "position": [-4 + n, 0, -3],
                          "components": [
                              {"type": "NavMeshAgent", "speed": 4.5, "radius": 0.35, "stoppingDistance": 0.1},
                              {"type": "Animator", "controller": "customer"},
                              {"type": "CharacterRenderer", "kind": "Customer", "variant": 5},
                              {"type": "Customer"}]})
    return {"name": "EnemyShop", "position": [15, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 2, 10], "center": [0, 1, 0]},
        {"type": "EnemyShop", "_customers": [f"./Customer_{n}" for n in range(4)],
         "_customersRenderers": [f"./Customer_{n}" for n in range(4)], "customerTexture": "@OutlawSkin",
         "destinationCollider": f"{path}/FleeArea"}], "children": [
        {"name": "Saloon", "layer": "Obstacle", "position": [5, 0, 0], "rotation": [0, -90, 0], "components": [
            {"type": "MeshRenderer", "model": "building/saloon", "shadowRadius": 2},
            {"type": "BoxCollider", "size": [7, 5, 6], "center": [0, 2.5, 0]}]},
        {"name": "FleeArea", "position": [-3, 0, 10], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [6, 1, 6], "center": [0, 0.5, 0]}]},
    ] + customers}


def level_content(i):
    spec = LEVELS[i]
    waves = [wave(i, k, *w) for k, w in enumerate(spec["waves"])]
    out = [walls(i), cover(i, len(waves)), start_zone(), {"name": "Waves", "children": waves}]
    if spec.get("shop"):
        out.append(enemy_shop(i))
    return out


def _find(objects, name):
    return next(o for o in objects if o["name"] == name)


def money_label(name):
    return {"name": name, "position": [0, 120, 0], "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "sizeDelta": [700, 140]},
        {"type": "Text", "text": "+0", "fontSize": 96, "color": [1, 0.9, 0.35, 1], "alignment": "MiddleCenter",
         "bold": True, "raycastTarget": False}]}


def start_button():
    return {"name": "StartButton", "active": False, "position": [0, 360, 0], "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5], "sizeDelta": [560, 130]},
        {"type": "Image", "sprite": "rounded", "color": [0.85, 0.55, 0.1, 0.95]},
        {"type": "Button", "onClick": [{"target": "Game/Battle", "call": "StartFight"},
                                       {"target": "UI/StartButton", "call": "SetActive", "arg": False}]}],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
             "sizeDelta": [540, 120]},
            {"type": "Text", "text": "Fight!", "fontSize": 52, "color": [1, 0.95, 0.8, 1], "alignment": "MiddleCenter",
             "bold": True, "raycastTarget": False}]}]}


def add_to(doc):
    doc["assets"].append({"name": ALL_CLEAR_EVENT, "type": "VoidEvent"})
    doc["assets"].append({"name": "OutlawSkin", "type": "Texture", "pattern": "Stripes", "color": [0.45, 0.12, 0.1, 1],
                          "secondColor": [0.15, 0.1, 0.08, 1], "tiles": 6})
    objects = doc["objects"]
    arena = _find(objects, "Arena")
    for i, level in enumerate(arena["children"]):
        # The flow's first obstacles move to the flanks, out of the waves' ranks.
        for k, o in enumerate(_find(level["children"], "Obstacles")["children"]):
            o["position"] = [(-1) ** k * (8.5 + (k % 2) * 2), 0, 9 + 5 * k]
        level["children"].extend(level_content(i))
    game = _find(objects, "Game")
    battle = _find(game["children"], "Battle")
    battle["components"][0]["AllBattleClear"] = f"@{ALL_CLEAR_EVENT}"
    # The town is hidden with the player still in its switch zone, so no exit hides the button.
    game["children"].append({"name": "OnBattleShown", "components": [
        {"type": "VoidEventListener", "gameEvent": "@OnSwitchBattle",
         "response": [{"target": "UI/BattleButton", "call": "SetActive", "arg": False}]}]})
    game["children"].append({"name": "OnAllClear", "components": [
        {"type": "VoidEventListener", "gameEvent": f"@{ALL_CLEAR_EVENT}",
         "response": [{"target": "Alerts", "call": "Notify", "arg": "All clear! Grab the loot"}]}]})
    for child in game["children"]:
        for c in child.get("components", []):
            if c["type"] == "UIManager":
                c["startBattle"] = "UI/StartButton"
                c["winMoneyText"] = "VictoryPanel/Card/Money"
                c["lossMoneyText"] = "GameOverPanel/Card/Money"
    _find(objects, "UI")["children"].append(start_button())
    for panel in ("VictoryPanel", "GameOverPanel"):
        card = _find(_find(objects, panel)["children"], "Card")
        card["children"].append(money_label("Money"))
