"""Allies: the sheriff's office, which hires deputies, and the stable, which
raises horses with riders; each opens from its pad (tools/town/progression.py)
and grows through an upgrade pad. The deputies and horses live under the root
object Allies, outside the town, so they follow the player into the battle
(the town is hidden there); the battle's start button sets their isBattle
with every other cowboy's.

add_to(doc) runs after the economy has built the pads: the office and the
stable replace the shells their pads show when paid, keeping the pad's object
path (Town/Economy/Pads/<pad>/<shell>).
"""
from . import economy as E
from . import fight as F

SHERIFF_PAD, STABLE_PAD = "Pad_SheriffOffice", "Pad_Stable"
# World places (x, z): the office's porch faces the street from the right row
# (building at 8.5, 4), the stable's door likewise (building at 8.5, 14).
SHERIFF = {"door": (6.3, 4.0), "halts": (1.6, 7.4), "count": 2}
STABLE = {"door": (5.3, 15.5), "eating": (4.0, 16.8), "hay_pile": (2.6, 18.4), "behind": (12.8, 18.8),
          "halts": (13.4, 11.2), "count": 1, "eat": 3.0, "hay_capacity": 8}
ALLY_PARENT = "Allies"
VIEW = 8
# The seat of the horse rig (body 1.05 + seat 0.34 up, 0.05 back): a rider placed there sits on the saddle.
SEAT = [0, 1.39, -0.05]
# Added to the agents' stopping distance: the crowd may nudge an ally a little after it stopped.
SLACK = {"useConstant": True, "constantValue": 0.3}


def listeners(target):
    return [
        {"name": "OnDeath", "components": [{"type": "TransformEventListener", "gameEvent": f"@{F.DEATH_EVENT}",
                                            "response": [{"target": target, "call": "CowboyDeathCallback"}]}]},
    ]


def view():
    return {"type": "FieldOfView", "viewRadius": VIEW, "targetMask": F.mask("Character", "Player"),
            "obstacleMask": F.mask("Obstacle"), "delay": F.VIEW_DELAY}


def deputy_template():
    return {"name": "Deputy", "layer": "Character", "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NavMeshAgent", "speed": 4.5, "radius": 0.35, "stoppingDistance": 0.1,
         "obstacleAvoidanceType": "Low"},
        {"type": "Animator", "controller": "cowboy"},
        {"type": "CharacterRenderer", "kind": "Sheriff"},
        view(),
        {"type": "SimpleAlly", "_Team": "Ally", "stoppingThreshold": SLACK, "_collider": ".", "_FieldOfView": ".", "_Weapon": "./Gun",
         "_Renderer": ["."]},
    ], "children": [F.gun("Pistol")] + listeners("..")}


def horse_template():
    gun = F.gun("Pistol")
    gun["position"] = [0, -0.7, 0]  # the rider's hands are lower when seated
    rider = {"name": "Rider", "position": SEAT, "components": [
        {"type": "Animator", "controller": "cowboy"},
        {"type": "CharacterRenderer", "kind": "Sheriff", "seated": True}], "children": [gun]}
    horse = {"name": "Horse", "components": [
        {"type": "Animator", "controller": "horse"},
        {"type": "CharacterRenderer", "kind": "Horse", "variant": 0, "shadowRadius": 0.9}]}
    return {"name": "HorseRider", "layer": "Character", "components": [
        {"type": "CapsuleCollider", "radius": 0.6, "height": 2.6, "center": [0, 1.3, 0]},
        {"type": "NavMeshAgent", "speed": 6.5, "radius": 0.6, "stoppingDistance": 0.15,
         "obstacleAvoidanceType": "Low"},
        view(),
        # The rider (first animator below) is the cowboy's animator; the horse has its own.
        {"type": "HorseAlly", "_Team": "Ally", "stoppingThreshold": SLACK, "_collider": ".", "_FieldOfView": ".", "_Weapon": "./Rider/Gun",
         "_Renderer": ["./Rider", "./Horse"], "HorseAnimator": "./Horse"},
    ], "children": [rider, horse] + listeners("..")}


def marker_template():
    return {"name": "HaltMarker", "children": [
        {"name": "Disc", "position": [0, 0.02, 0], "scale": [0.7, 1, 0.7],
         "components": [{"type": "MeshRenderer", "model": "primitive/plane", "color": [0.85, 0.7, 0.3, 1]}]}]}


def local(world, origin):
    return [round(world[0] - origin[0], 3), 0, round(world[1] - origin[1], 3)]


def halts(at, origin, columns, spacing):
    """Marks `spacing` apart: room for an ally to walk between two standing ones to the next row."""
    return {"name": "HaltPositions", "position": local(at, origin), "active": False, "components": [
        {"type": "PileLayout", "columns": columns, "rows": 100, "spacing": [spacing, spacing]}]}


def sheriff_object(shell, pad):
    origin = pad["position"][0], pad["position"][2]
    return {"name": shell["name"], "position": local(SHERIFF["door"], origin), "active": False, "children": [
        halts(SHERIFF["halts"], SHERIFF["door"], 3, 2.0),
        {"name": "Door", "rotation": [0, -90, 0]},
        {"name": "Badge", "position": [-0.4, 0, 1.6], "components": [
            {"type": "MeshRenderer", "model": "pad/plus", "color": [0.9, 0.75, 0.25, 1]}]},
    ], "components": [
        {"type": "Sheriff", "count": SHERIFF["count"], "cowboysTemplate": "$Deputy",
         "positionLayout": "./HaltPositions", "positionTemplate": "$HaltMarker", "spawnPosition": "./Door",
         "allyParent": ALLY_PARENT}]}


def stable_object(shell, pad):
    origin = pad["position"][0], pad["position"][2]
    door = STABLE["door"]
    pile = E.pile_object("HayPile", "Hay", STABLE["hay_capacity"], local(STABLE["hay_pile"], door)[::2], True,
                         items_grid=(2, 2))
    pile["components"][1]["countData"]["FileName"] = "StableHay"
    eat = local(STABLE["eating"], door)
    slider = E.world_canvas("EatingBar", [eat[0], 2.6, eat[2]], [160, 26], [
        {"name": "Back", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.image("white", (0.1, 0.08, 0.05, 0.8))]},
        {"name": "Fill", "components": [E.rect([0, 0], [0, 0.5], [0, 0], [0, 1]), E.image("white", (0.55, 0.85, 0.3, 1))]},
    ], active=False)
    slider["components"].append({"type": "Slider", "interactable": False, "fillRect": "./Fill", "value": 0})
    return {"name": shell["name"], "position": local(door, origin), "active": False, "children": [
        halts(STABLE["halts"], door, 2, 2.8),
        {"name": "Door", "rotation": [0, -90, 0]},
        # A new horse eats here facing the pile (its parent meanwhile).
        {"name": "Eating", "position": eat, "rotation": [0, -40, 0]},
        {"name": "HayPoint", "position": [eat[0] - 0.5, 0.4, eat[2] + 0.8]},
        {"name": "Behind", "position": local(STABLE["behind"], door)},
        pile, slider,
    ], "components": [
        {"type": "Stable", "count": STABLE["count"], "cowboysTemplate": "$HorseRider",
         "positionLayout": "./HaltPositions", "positionTemplate": "$HaltMarker", "spawnPosition": "./Door",
         "_collectibleLayout": "./HayPile", "eatingPosition": "./Eating", "hayPosition": "./HayPoint",
         "behindPoint": "./Behind", "eatingSlider": "./EatingBar", "eatDuration": STABLE["eat"],
         "allyParent": ALLY_PARENT}]}


def pad_by_name(pads, name):
    return next(p for p in pads["children"] if p["name"] == name)


def replace_shell(pad, build):
    i = next(i for i, c in enumerate(pad["children"]) if c["name"] not in ("Display", "Lock", "Confetti"))
    shell = pad["children"][i]
    pad["children"][i] = build(shell, pad)
    return f"Town/Economy/Pads/{pad['name']}/{shell['name']}"


def add_to(doc):
    from .commerce import find
    objects = doc["objects"]
    pads = find(objects, "Town/Economy/Pads")
    replace_shell(pad_by_name(pads, SHERIFF_PAD), sheriff_object)
    stable_path = replace_shell(pad_by_name(pads, STABLE_PAD), stable_object)
    objects.append({"name": ALLY_PARENT})
    listener = find(objects, "Game/SaveListener")
    listener["components"][0]["response"].append({"target": f"{stable_path}/HayPile", "call": "SaveData"})
    doc["templates"] += [deputy_template(), horse_template(), marker_template()]
