"""The town's game flow: the registry's behaviours, the battle arena with its levels, the
switch-to-battle zone, and the panels (victory, game over, settings, level selector, debug,
diagnostics), the fade and the alerts.

add_to(doc) puts them into the document make_town.py builds.
"""

LEVELS = 3

CHANNELS = [("OnLoad", "VoidEvent"), ("OnStart", "VoidEvent"), ("OnResult", "BoolEvent"),
            ("SaveDataEvent", "VoidEvent"), ("OnSwitchBattle", "VoidEvent")]

# Hot keys of the desktop window (names as the window spells them).
KEY_DIAGNOSTICS = "F3"
KEY_DEBUG = "F9"
KEY_LEVELS = "F2"


def call(target, op, arg=None):
    c = {"target": target, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


def rect(anchor, pivot, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot, "sizeDelta": size}


FULL = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0]}


def label(name, text, size, font=48, pos=(0, 0), color=(1, 1, 1, 1), align="MiddleCenter", bold=False):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], size),
                           {"type": "Text", "text": text, "fontSize": font, "color": list(color),
                            "alignment": align, "bold": bold, "raycastTarget": False}]}


def button(name, text, pos, on_click, size=(560, 130), color=(0.55, 0.3, 0.12, 0.95), anchor=(0.5, 0.5)):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect(list(anchor), [0.5, 0.5], list(size)),
                           {"type": "Image", "sprite": "rounded", "color": list(color)},
                           {"type": "Button", "onClick": on_click}],
            "children": [label("Label", text, [size[0] - 20, size[1] - 10], font=52, bold=True,
                               color=(1, 0.95, 0.8, 1))]}


def panel(name, title, children, sorting, active=False, closeable=True):
    """A screen of its own: a canvas over the game, a dimmed backdrop, a card with a title."""
    card = {"name": "Card", "components": [rect([0.5, 0.5], [0.5, 0.5], [860, 1180]),
                                           {"type": "Image", "sprite": "rounded", "color": [0.16, 0.1, 0.06, 0.92]}],
            "children": [label("Title", title, [800, 140], font=84, pos=(0, 470), color=(1, 0.85, 0.4, 1), bold=True)]
            + children}
    return {"name": name, "active": active,
            "components": [{"type": "Canvas", "sortingOrder": sorting}, {"type": "CanvasScaler"},
                           {"type": "NavigablePanel", "closeOnBack": closeable}],
            "children": [{"name": "Dim", "components": [FULL, {"type": "Image", "color": [0, 0, 0, 0.55]}]}, card]}


def registry_children():
    """Behaviours under Game, the registry's object. Order matters within one execution order:
    the level controller reads its index before the game controller raises its start channel."""
    sounds = [{"clip": "@" + c} for c in
              ("Money", "ActiveUnlockItem", "Coin", "Pop", "LevelComplete", "LevelFail", "TrainHorn", "BG")]
    return [
        {"name": "BattleMusic", "components": [{"type": "AudioSource", "clip": "@BattleBG", "loop": True, "volume": 0,
                                                "outputAudioMixerGroup": "@Music"}]},
        {"name": "Audio", "components": [{"type": "AudioManager", "mixer": "@SFX", "sounds": sounds,
                                          "bgSound": "Game/Music", "battleSound": "Game/BattleMusic"}]},
        {"name": "Levels", "components": [{
            "type": "LevelController",
            "allLevels": [f"Arena/Level_{i}" for i in range(LEVELS)],
            "OnSwitchBattleEvent": "@OnSwitchBattle", "town": "Town", "battle": "Arena",
            "isEventShow": [False] * LEVELS, "_navMeshSurface": "Arena"}]},
        {"name": "GameController", "components": [{
            "type": "GameController", "onLoad": "@OnLoad", "onStart": "@OnStart", "onResult": "@OnResult",
            "SaveDataEvent": "@SaveDataEvent", "victoryPanel": "VictoryPanel", "gameOverPanel": "GameOverPanel"}]},
        {"name": "Data", "components": [{"type": "DataPersistenceManager", "fileName": "data.game"}]},
        {"name": "Graph", "components": [{"type": "GraphManager", "uiText": "UI/Diagnostics"}]},
        {"name": "Settings", "components": [{"type": "SettingsManager",
                                             "soundLabel": "SettingsPanel/Card/Sound/Label",
                                             "vibrateLabel": "SettingsPanel/Card/Vibrate/Label"}]},
        # Listeners: what the channels reach.
        {"name": "OnSaveData", "components": [{"type": "VoidEventListener", "gameEvent": "@SaveDataEvent",
                                               "response": [call("Game/Levels", "SaveGame")]}]},
        {"name": "OnResult", "components": [{"type": "BoolEventListener", "gameEvent": "@OnResult",
                                             "response": [call("Game/Levels", "OnGameFinish")]}]},
        {"name": "OnStart", "components": [{"type": "VoidEventListener", "gameEvent": "@OnStart",
                                            "response": [call("Game/Levels", "LoadGame")]}]},
        {"name": "HotKeys", "components": [
            {"type": "HotKey", "key": KEY_DIAGNOSTICS, "target": "UI/Diagnostics"},
            {"type": "HotKey", "key": KEY_DEBUG, "target": "DebugPanel"},
            {"type": "HotKey", "key": KEY_LEVELS, "target": "LevelSelect"}]},
    ]


def arena(i):
    """A stub arena: walkable ground, a few cover obstacles and the player's spawn point."""
    rnd = [(-6, 8), (5, 14), (-3, 20), (7, 24), (0, 30)]
    obstacles = []
    for k, (x, z) in enumerate(rnd[: 3 + i]):
        obstacles.append({"name": f"Cover_{k}", "position": [x + i, 0, z], "layer": "Obstacle",
                          "components": [{"type": "MeshRenderer", "model": "prop/barrel" if k % 2 else "prop/rock:1",
                                          "shadowRadius": 0.6},
                                         {"type": "BoxCollider", "size": [1.4, 1.6, 1.4], "center": [0, 0.8, 0]},
                                         {"type": "DebugBoxCollider", "gizmoColor": [1, 0.2, 0.1, 1]}]})
    tiles = [{"name": f"Tile_{a}_{b}", "position": [x, 0, z], "components": [{"type": "MeshRenderer", "model": "ground"}]}
             for a, x in enumerate((-12, 12)) for b, z in enumerate((6, 30))]
    return {"name": f"Level_{i}", "children": [
        {"name": "Ground", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [48, 1, 48],
                                                              "center": [0, -0.5, 18]}], "children": tiles},
        {"name": "Obstacles", "children": obstacles},
        {"name": "SpawnPoint", "position": [0, 0, 6]},
    ]}


def battle_root():
    return {"name": "Arena", "active": False,
            "components": [{"type": "NavMeshSurface", "collectObjects": "Children"}],
            "children": [arena(i) for i in range(LEVELS)]}


def switch_zone():
    return {"name": "SwitchZone", "tag": "SwitchBattle", "position": [0, 0, -4],
            "components": [{"type": "BoxCollider", "size": [3, 2, 3], "center": [0, 1, 0], "isTrigger": True},
                           {"type": "SwitchBattleZone", "button": "UI/BattleButton"},
                           {"type": "MeshRenderer", "model": "pad/plus", "color": [0.9, 0.3, 0.2, 1]}]}


def hud_children():
    return [
        button("BattleButton", "To battle!", (0, 360), [call("Game/Levels", "SwitchBattle")],
               color=(0.75, 0.18, 0.12, 0.95), anchor=(0.5, 0)),
        {"name": "Diagnostics", "active": False, "position": [-30, -40, 0],
         "components": [rect([1, 1], [1, 1], [420, 140]),
                        {"type": "Text", "text": "", "fontSize": 44, "color": [1, 1, 0.7, 1],
                         "alignment": "UpperRight", "raycastTarget": False}]},
    ]


def panels():
    restart = [call("Fade", "RestartLevel")]
    victory = panel("VictoryPanel", "Victory!", [
        label("Text", "The loot is yours.", [760, 120], font=56, pos=(0, 280)),
        button("Restart", "Back to town", (0, -380), restart)], sorting=20, closeable=False)
    game_over = panel("GameOverPanel", "Game over", [
        label("Text", "The outlaws got you.", [760, 120], font=56, pos=(0, 280)),
        button("Restart", "Try again", (0, -380), restart)], sorting=20, closeable=False)
    close_settings = call("SettingsPanel", "SetActive", False)
    settings = panel("SettingsPanel", "Settings", [
        button("Sound", "Sound", (0, 250), [call("Game/Settings", "ToggleSound")]),
        button("Vibrate", "Vibration", (0, 90), [call("Game/Settings", "ToggleVibrate")]),
        button("Privacy", "Privacy policy", (0, -70), [call("Game/Settings", "OpenPrivacyPolicy")]),
        button("Rate", "Rate the game", (0, -230), [call("Game/Settings", "OpenAppURL")]),
        button("More", "More games", (0, -390), [call("Game/Settings", "OpenMoreGames")]),
        button("Close", "X", (360, 470), [close_settings], size=(110, 110))], sorting=30)
    levels = panel("LevelSelect", "Levels", [
        {"name": "Grid", "position": [0, -40, 0],
         "components": [rect([0.5, 0.5], [0.5, 0.5], [760, 760]),
                        {"type": "GridLayoutGroup", "cellSize": [220, 150], "spacing": [30, 30]},
                        {"type": "LevelSelector", "_levelLoaderBtnTemplate": "$LevelButton", "_parent": "LevelSelect/Card/Grid"}]},
        button("Close", "X", (360, 470), [call("LevelSelect", "SetActive", False)], size=(110, 110))], sorting=31)
    debug = panel("DebugPanel", "Debug", [
        button("Win", "Win", (0, 250), [call("Game/GameController", "Result", True)]),
        button("Lose", "Lose", (0, 90), [call("Game/GameController", "Result", False)]),
        button("ClearData", "Clear data", (0, -70), [call("Fade", "ClearDataAndRestart")]),
        button("Levels", "Levels", (0, -230), [call("LevelSelect", "SetActive", True)]),
        button("Outlines", "Collider outlines", (0, -390),
               [call("Arena/Level_0/Obstacles/Cover_0", "ToggleDebugView")]),
        button("Close", "X", (360, 470), [call("DebugPanel", "SetActive", False)], size=(110, 110))], sorting=32)
    fade = {"name": "Fade", "components": [{"type": "Canvas", "sortingOrder": 90}, {"type": "CanvasScaler"},
                                           {"type": "LevelManager", "traBg": "Fade/Bg"}],
            "children": [{"name": "Bg", "components": [FULL, {"type": "Image", "color": [0.05, 0.03, 0.02, 1],
                                                               "raycastTarget": False}]}]}
    alerts = {"name": "Alerts", "components": [{"type": "AlertManager"}]}
    return [victory, game_over, settings, levels, debug, fade, alerts]


def templates():
    level_button = button("LevelButton", "00", (0, 0), [call(".", "OnClick")], size=(220, 150))
    level_button["components"].append({"type": "LevelLoaderButton"})
    alert = {"name": "AlertPrefab", "position": [0, 200, 0],
             "components": [rect([0.5, 0.5], [0.5, 0.5], [900, 120]), {"type": "CanvasGroup"}, {"type": "Alert"}],
             "children": [label("Label", "", [900, 120], font=60, color=(1, 0.95, 0.5, 1), bold=True)]}
    return [level_button, alert]


def add_to(doc):
    doc.setdefault("assets", []).extend([{"name": n, "type": t} for n, t in CHANNELS])
    doc["assets"].append({"name": "GameSettings", "type": "GameSettings"})
    doc.setdefault("templates", []).extend(templates())
    objects = doc["objects"]
    game = next(o for o in objects if o["name"] == "Game")
    for child in game.get("children", []):
        if child["name"] == "Music":  # the audio manager starts the town tune, once
            child["components"][0]["playOnAwake"] = False
    game.setdefault("children", []).extend(registry_children())
    for child in game["children"]:  # the player's cowboy shows the same button at the zone
        for c in child.get("components", []):
            if c["type"] == "UIManager":
                c["switchBattle"] = "UI/BattleButton"
    town = next(o for o in objects if o["name"] == "Town")
    town["children"].append(switch_zone())
    hud = next(o for o in objects if o["name"] == "UI")
    hud["children"].extend(hud_children())
    objects.append(battle_root())
    objects.extend(panels())
