"""The meta UI: the reward items a win advances (shown on the victory panel) and the
developer's checkpoint panel (F7) that saves, lists, loads and deletes copies of the save folder.

add_to(doc) puts them into the document make_town.py builds, after flow.add_to (it needs the
victory panel and the result channel).
"""
import math

from town.flow import FULL, button, call, label, panel, rect

KEY_CHECKPOINTS = "F7"

# The reward items, in unlocking order; each name is the key its progress is stored under.
ITEMS = [
    {"name": "Golden Revolver", "itemImage": "revolver", "progress": 50, "maxProgress": 100},
    {"name": "Double Shotgun", "itemImage": "shotgun", "progress": 50, "maxProgress": 100},
    {"name": "Sheriff Star", "itemImage": "star", "progress": 25, "maxProgress": 100},
]

GOLD = [1, 0.85, 0.4, 1]
REWARD = "VictoryPanel/Card/Reward"
PICTURE_X = -250


def image(name, sprite, size, pos=(0, 0), color=(1, 1, 1, 1), **extra):
    img = {"type": "Image", "sprite": sprite, "color": list(color), "raycastTarget": False}
    img.update(extra)
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], list(size)), img]}


def reward():
    """The victory panel's reward: rays and stars around the item's picture, its title and progress."""
    # Between the coins won and the buttons: the picture on the left with its rays and stars,
    # the title and the progress on its right.
    px = PICTURE_X
    stars = []
    for i in range(10):
        a = math.radians(36 * i + 18)
        r = 150 if i % 2 else 115
        stars.append(image(f"Star_{i}", "star", (48, 48) if i % 2 else (34, 34),
                           (round(1.2 * r * math.sin(a), 1), round(0.8 * r * math.cos(a), 1)), (1, 0.9, 0.35, 1)))
    glow = image("Glow", "rays", (300, 300), (px, 0), color=(1, 0.8, 0.3, 0.35))
    glow["active"] = False
    glow["components"].append({"type": "StarBurst", "spin": 25})
    burst = {"name": "Stars", "active": False, "position": [px, 0, 0],
             "components": [rect([0.5, 0.5], [0.5, 0.5], [10, 10]), {"type": "StarBurst", "seconds": 0.9}],
             "children": stars}
    # A light disc, so the black silhouette stands out from the dark card.
    backing = image("Backing", "circle", (200, 200), (px, 0), color=(0.93, 0.85, 0.65, 0.9))
    picture = {"name": "Picture", "active": False, "position": [px, 0, 0],
               "components": [rect([0.5, 0.5], [0.5, 0.5], [175, 175]),
                              {"type": "Slider", "interactable": False, "direction": "BottomToTop",
                               "fillRect": "./Fill", "maxValue": 100, "value": 0}],
               "children": [
                   {"name": "Silhouette", "components": [FULL, {"type": "Image", "sprite": "white",
                                                                "color": [0, 0, 0, 1], "raycastTarget": False}]},
                   {"name": "Fill", "components": [FULL, {"type": "Image", "sprite": "white", "raycastTarget": False}]}]}
    unlocked = label("Unlocked", "NEW ITEM UNLOCKED", [520, 110], font=38, pos=(135, 30),
                     color=(GOLD[0], GOLD[1], GOLD[2], 0), bold=True)
    progress = label("Progress", "PROGRESS : 0%", [520, 60], font=44, pos=(135, -40))
    progress["active"] = False
    return {"name": "Reward", "position": [0, -55, 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], [800, 210])],
            "children": [glow, backing, picture, burst, unlocked, progress]}


def item_manager():
    return {"name": "Items", "components": [{
        "type": "ItemManager", "items": ITEMS, "useItemNameAsTitle": True,
        "itemSlider": REWARD + "/Picture", "titleText": REWARD + "/Unlocked",
        "progressText": REWARD + "/Progress", "starExplosion": REWARD + "/Stars",
        "backgroundParticles": REWARD + "/Glow"}]}


def reward_listener():
    """A win advances the reward; the reveal plays on the victory panel, which opens right after."""
    return {"name": "OnRewardResult", "components": [{
        "type": "BoolEventListener", "gameEvent": "@OnResult",
        "response": [call("Game/Items", "OnGameFinish"), call("Game/Items", "UnlockItem")]}]}


def text_field(name, pos, size, placeholder):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], list(size)),
                           {"type": "Image", "sprite": "rounded", "color": [0.95, 0.9, 0.8, 1]},
                           {"type": "InputField", "characterLimit": 48, "textComponent": "./Text",
                            "placeholder": "./Placeholder"}],
            "children": [
                label("Text", "", [size[0] - 40, size[1] - 10], font=52, color=(0.15, 0.1, 0.05, 1), align="MiddleLeft"),
                label("Placeholder", placeholder, [size[0] - 40, size[1] - 10], font=48,
                      color=(0.45, 0.4, 0.35, 1), align="MiddleLeft")]}


def toggle(name, text, pos):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], [560, 100])],
            "children": [
                {"name": "Box", "position": [-230, 0, 0],
                 "components": [rect([0.5, 0.5], [0.5, 0.5], [84, 84]),
                                {"type": "Image", "sprite": "rounded", "color": [0.95, 0.9, 0.8, 1]},
                                {"type": "Toggle", "isOn": False, "graphic": "./Check"}],
                 "children": [image("Check", "circle", (50, 50), color=(0.75, 0.18, 0.12, 1))]},
                label("Label", text, [420, 90], font=50, pos=(40, 0), align="MiddleLeft")]}


def row_template():
    row = {"name": "CheckpointRow",
           "components": [rect([0, 1], [0, 1], [740, 110]),
                          {"type": "Image", "sprite": "rounded", "color": [0.3, 0.2, 0.12, 0.95]},
                          {"type": "LoadableItem", "nameText": "./Name", "loadButton": "./Load",
                           "deleteButton": "./Delete"}],
           "children": [
               label("Name", "", [400, 90], font=50, pos=(-140, 0), align="MiddleLeft", bold=True),
               button("Load", "Load", (145, 0), [], size=(150, 86), color=(0.2, 0.5, 0.25, 0.95)),
               button("Delete", "Delete", (295, 0), [], size=(140, 86), color=(0.7, 0.18, 0.12, 0.95))]}
    for child in row["children"]:
        if child["name"] in ("Load", "Delete"):
            child["children"][0]["components"][1]["fontSize"] = 40
    return row


def checkpoint_panel():
    p = "CheckpointPanel"
    card = p + "/Card"
    save = {"name": "Save", "components": [rect([0.5, 0.5], [0.5, 0.5], [800, 700])], "children": [
        label("Hint", "Name of the profile", [700, 70], font=44, pos=(0, 230), color=(1, 0.95, 0.8, 1)),
        text_field("Name", (0, 140), (700, 120), "e.g. before_train"),
        toggle("Overwrite", "Overwrite", (0, 0)),
        button("SaveProfile", "Save profile", (0, -150), [], color=(0.2, 0.5, 0.25, 0.95))]}
    load = {"name": "Load", "active": False, "position": [0, -40, 0],
            "components": [rect([0.5, 0.5], [0.5, 0.5], [760, 660])], "children": [
                {"name": "List", "components": [FULL, {"type": "ScrollRect", "content": "./Viewport/Content",
                                                       "viewport": "./Viewport", "horizontal": False}],
                 "children": [{"name": "Viewport", "components": [FULL, {"type": "RectMask2D"},
                                                                  {"type": "Image", "color": [0, 0, 0, 0.25]}],
                               "children": [{"name": "Content", "components": [
                                   {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                    "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                                   {"type": "GridLayoutGroup", "cellSize": [740, 110], "spacing": [0, 14],
                                    "padding": {"left": 10, "top": 10}, "constraint": "FixedColumnCount",
                                    "constraintCount": 1},
                                   {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]}]}]}
    pop_up = {"name": "PopUp", "active": False,
              "components": [FULL, {"type": "Image", "sprite": "rounded", "color": [0.1, 0.06, 0.03, 0.97]}],
              "children": [
                  label("Question", "This profile exists.\nReplace its files?", [760, 240], font=58,
                        pos=(0, 160), color=(1, 0.95, 0.8, 1)),
                  # The panel adds the answer to Yes; closing the popup after it is the scene's.
                  button("Yes", "Yes", (-170, -120), [call(card + "/PopUp", "SetActive", False)], size=(300, 130),
                         color=(0.2, 0.5, 0.25, 0.95)),
                  button("No", "No", (170, -120), [], size=(300, 130))]}
    children = [
        button("SaveTab", "Save", (-190, 330), [], size=(340, 110)),
        button("LoadTab", "Load", (190, 330), [], size=(340, 110)),
        save, load,
        button("Close", "X", (360, 470), [call(p, "SetActive", False)], size=(110, 110)),
        pop_up,
    ]
    root = panel(p, "Checkpoints", children, sorting=33)
    root["components"].append({
        "type": "CheckPointManager",
        "saveButton": card + "/SaveTab", "loadButton": card + "/LoadTab",
        "saveCheckPointButton": card + "/Save/SaveProfile",
        "savePanel": card + "/Save", "loadPanel": card + "/Load",
        "scrollView": card + "/Load/List", "checkPointNameInputField": card + "/Save/Name",
        "loadableItemTemplate": "$CheckpointRow", "overwrite": card + "/Save/Overwrite/Box",
        "dirExistsPopUp": card + "/PopUp", "yesBtn": card + "/PopUp/Yes", "noBtn": card + "/PopUp/No"})
    return root


def add_to(doc):
    objects = doc["objects"]
    game = next(o for o in objects if o["name"] == "Game")
    game["children"].extend([item_manager(), reward_listener(),
                             {"name": "CheckpointKey", "components": [
                                 {"type": "HotKey", "key": KEY_CHECKPOINTS, "target": "CheckpointPanel"}]}])
    victory = next(o for o in objects if o["name"] == "VictoryPanel")
    card = next(c for c in victory["children"] if c["name"] == "Card")
    card["children"].append(reward())
    doc.setdefault("templates", []).append(row_template())
    objects.append(checkpoint_panel())
