"""Fighting and cutting: the bullet and shell templates and their pools, the
battle's death channel, armed cowboys, the player's combat half (view, tools,
gun, health bar) and the town's resources (trees, berry bushes, hay fields).

Used by tools/make_town.py and tools/make_arena.py.
"""
import random

from . import economy as E

# Layer numbers of the game's table (platform/physics/physics_system.h).
LAYERS = {"Default": 0, "Player": 9, "Collectible": 10, "Character": 12, "Bullet": 13, "Obstacle": 14,
          "Resource": 15}


def mask(*names):
    bits = 0
    for n in names:
        bits |= 1 << LAYERS[n]
    return bits


DEATH_EVENT = "CowboyDeath"
VIEW_DELAY = 0.2


# ---- assets, templates, pools ----

def assets():
    return [
        {"name": "SimpleBullet", "type": "PooledObjectSO", "template": "$Bullet"},
        {"name": "BulletDamage", "type": "FloatVariable", "value": 20},
        {"name": "BulletSpeed", "type": "FloatVariable", "value": 28},
        {"name": DEATH_EVENT, "type": "TransformEvent"},
    ]


def templates():
    bullet = {
        "name": "Bullet", "layer": "Bullet", "active": False,
        "components": [
            {"type": "SimpleBullet", "damage": "@BulletDamage", "speed": "@BulletSpeed", "_TrailRenderer": ".",
             "impactEffect": "./Impact", "lifetime": 2.5, "hitMask": mask("Character", "Player")},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.12},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "TrailRenderer", "time": 0.12, "width": 0.07, "color": [1, 0.85, 0.45, 0.9]},
        ],
        "children": [{"name": "Slug", "scale": 0.12, "components": [
            {"type": "MeshRenderer", "model": "primitive/sphere", "color": [1, 0.9, 0.5, 1]}]},
                     {"name": "Impact", "components": [
            {"type": "ParticleSystem", "preset": "Impact", "burst": 10, "color": [1, 0.75, 0.4, 1], "lifetime": 0.35}]}],
    }
    shell = {"name": "Shell", "active": False, "components": [
        {"type": "ParticleSystem", "preset": "Shells", "burst": 1, "color": [0.85, 0.65, 0.25, 1], "lifetime": 0.9}]}
    return [bullet, shell]


def pool_fields():
    """Fields the pool manager gains: the bullet pool (byte key 0) and the shells."""
    return {"scriptablePooledObjects": ["@SimpleBullet"], "bulletShellTemplate": "$Shell"}


def battle_controller(in_battle=False):
    return {"name": "Battle", "components": [{"type": "BattleController", "CowboyDeath": f"@{DEATH_EVENT}",
                                              "isBattle": in_battle}]}


# ---- weapons and cowboys ----

def gun(kind="Pistol", active=True, name="Gun"):
    """A pistol or shotgun in the right hand: muzzle flash, sound, shell port."""
    weapon = {"type": kind, "_spawnPoint": "./Muzzle", "muzzleEffect": "./Muzzle", "shell": "./ShellPort"}
    comps = [weapon, {"type": "HeldItem", "gun": "Revolver" if kind == "Pistol" else "Shotgun"}]
    if kind == "Pistol":
        weapon["shootSound"] = "."
        comps.append({"type": "AudioSource", "clip": "@Shot", "volume": 0.5})
    o = {"name": name, "components": comps, "children": [
        {"name": "Muzzle", "position": [0.25, 1.25, 0.7], "components": [
            {"type": "ParticleSystem", "preset": "MuzzleFlash", "burst": 8, "color": [1, 0.8, 0.3, 1], "lifetime": 0.12}]},
        {"name": "ShellPort", "position": [0.3, 1.25, 0.3], "rotation": [0, 90, 0]},
    ]}
    if not active:
        o["active"] = False
    return o


def death_listener(cowboy_path):
    return {"name": "OnDeath", "components": [{"type": "TransformEventListener", "gameEvent": f"@{DEATH_EVENT}",
                                               "response": [{"target": cowboy_path, "call": "CowboyDeathCallback"}]}]}


def cowboy(name, path, team, pos, heading, weapon="Pistol", look="Enemy", variant=0, view=14, health=100):
    """An armed cowboy of `team` at `pos`, `path` being its own scene path."""
    return {
        "name": name, "layer": "Character", "position": list(pos), "rotation": [0, heading, 0],
        "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Animator", "controller": "cowboy"},
            {"type": "CharacterRenderer", "kind": look, "variant": variant},
            {"type": "FieldOfView", "viewRadius": view, "targetMask": mask("Character", "Player"),
             "obstacleMask": mask("Obstacle"), "delay": VIEW_DELAY},
            {"type": "EnemyCowboy", "_Team": team, "_collider": ".", "_FieldOfView": ".", "_Weapon": "./Gun",
             "_Renderer": ["."], "maxHealth": health},
        ],
        "children": [gun(weapon), death_listener(path)],
    }


# ---- the player's combat half ----

# The hero outlasts the outlaws: he fights one rank after another, each outlaw firing a bullet of
# BulletDamage every 0.6 s at him.
PLAYER_HEALTH = 2000

TOOLS = [("Axe", "Axe"), ("Shears", "Shears"), ("Scythe", "Scythe")]  # by ResourceType: Tree, Berry, HayFarm


def player_components():
    return [
        {"type": "FieldOfView", "viewRadius": 2.4, "targetMask": mask("Resource", "Character"),
         "obstacleMask": mask("Obstacle"), "delay": VIEW_DELAY},
        {"type": "PlayerCowboy", "_Team": "Ally", "_collider": ".", "_FieldOfView": ".", "_Weapon": "./Weapons",
         "_Renderer": ["."], "tools": [f"./{name}" for name, _ in TOOLS], "_Weapons": "./Weapons",
         "slashEffect": "./Slash", "impactEffect": "./CutImpact", "healthSlider": "./HealthBar",
         "healthSliderText": "./HealthBar/Figure", "baseStoppingDistance": 1.5, "maxHealth": PLAYER_HEALTH},
    ]


def player_children():
    tools = [{"name": name, "active": False, "components": [{"type": "HeldItem", "tool": tool}]} for name, tool in TOOLS]
    effects = [
        {"name": "Slash", "position": [0, 1.0, 0.8], "components": [
            {"type": "ParticleSystem", "preset": "Sparkle", "burst": 6, "color": [1, 1, 0.85, 1], "lifetime": 0.25}]},
        {"name": "CutImpact", "position": [0, 0.9, 0.9], "components": [
            {"type": "ParticleSystem", "preset": "Impact", "burst": 8, "color": [0.9, 0.8, 0.6, 1], "lifetime": 0.3}]},
    ]
    bar = E.world_canvas("HealthBar", [0, 2.35, 0], [160, 26], [
        {"name": "Back", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.image("white", (0.1, 0.05, 0.05, 0.8))]},
        {"name": "Fill", "components": [E.rect([0, 0], [0, 0.5], [0, 0], [1, 1]), E.image("white", (0.85, 0.15, 0.1, 1))]},
        {"name": "Figure", "components": [E.rect([0, 0], [0.5, 0.5], [0, 0], [1, 1]), E.text("", 22, bold=True)]},
    ], active=False, scale=0.012)
    bar["components"].append({"type": "Slider", "interactable": False, "fillRect": "./Fill", "maxValue": PLAYER_HEALTH,
                              "value": PLAYER_HEALTH})
    return tools + effects + [gun("Pistol", active=False, name="Weapons"), bar, death_listener("Player")]


# ---- resources ----

def _chips(color, y=1.0):
    return {"name": "Chips", "position": [0, y, 0], "components": [
        {"type": "ParticleSystem", "preset": "Chips", "burst": 14, "color": color, "lifetime": 0.8}]}


def tree(name, pos, heading, variant):
    """A tree cut from the top: crown first, then the trunk slices; the stump stays."""
    order = ["./Crown", "./Slice2", "./Slice1", "./Slice0"]
    return {
        "name": name, "layer": "Resource", "position": list(pos), "rotation": [0, heading, 0],
        "components": [
            {"type": "DeathTree", "_ResourceType": "Tree", "collectibleSO": "@Item_Wood", "_collider": ".",
             "resourceQty": 2, "defaultCount": 4, "growTime": 14, "_Slices": order, "gibletEffect": "./Chips",
             "_audioSource": "."},
            {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 3, 1.4], "center": [0, 1.5, 0]},
            {"type": "AudioSource", "clip": "@Cut", "volume": 0.6},
        ],
        "children": [
            {"name": "Stump", "components": [{"type": "MeshRenderer", "model": "prop/tree_stump", "shadowRadius": 1.0},
                                             {"type": "BoxCollider", "size": [0.7, 2.4, 0.7], "center": [0, 1.2, 0]}]},
            *[{"name": f"Slice{i}", "components": [{"type": "MeshRenderer", "model": f"prop/tree_slice:{i}"}]}
              for i in range(3)],
            {"name": "Crown", "components": [{"type": "MeshRenderer", "model": f"prop/tree_crown:{variant}"}]},
            _chips([0.55, 0.38, 0.2, 1]),
        ],
    }


def bush(name, pos):
    return {
        "name": name, "layer": "Resource", "position": list(pos),
        "components": [
            {"type": "DeathTree", "_ResourceType": "Berry", "collectibleSO": "@Item_DragonFruit", "_collider": ".",
             "resourceQty": 1, "defaultCount": 3, "growTime": 10,
             "_Slices": [f"./Berries{i}" for i in range(3)], "gibletEffect": "./Chips", "_audioSource": "."},
            {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 1.2, 1.4], "center": [0, 0.6, 0]},
            {"type": "AudioSource", "clip": "@Pop", "volume": 0.5},
            {"type": "MeshRenderer", "model": "prop/bush", "shadowRadius": 0.7},
        ],
        "children": [{"name": f"Berries{i}", "components": [{"type": "MeshRenderer", "model": f"prop/berries:{i}"}]}
                     for i in range(3)] + [_chips([0.3, 0.6, 0.25, 1], 0.6)],
    }


def hay_field(name, pos):
    return {
        "name": name, "layer": "Resource", "position": list(pos),
        "components": [
            {"type": "HayFarm", "_ResourceType": "HayFarm", "collectibleSO": "@Item_Hay", "_collider": ".",
             "resourceQty": 3, "defaultCount": 2, "growTime": 12, "_Slices": ["./Spot0", "./Spot1"],
             "gibletEffect": "./Chips", "group": "./Hay", "_audioSource": "."},
            {"type": "BoxCollider", "isTrigger": True, "size": [3, 1, 3], "center": [0, 0.5, 0]},
            {"type": "AudioSource", "clip": "@Cut", "volume": 0.5},
            {"type": "MeshRenderer", "model": "prop/hayfield"},
        ],
        "children": [
            {"name": "Hay", "components": [{"type": "MeshRenderer", "model": "prop/hay"}]},
            {"name": "Spot0", "position": [-0.6, 0.5, 0.4]},
            {"name": "Spot1", "position": [0.6, 0.5, -0.4]},
            _chips([0.95, 0.8, 0.35, 1], 0.5),
        ],
    }


def resources(rng):
    """The town's trees (a wood behind the left row), berry bushes and hay fields by the mill."""
    trees = []
    for i in range(14):
        x = -19 - rng.uniform(0, 9)
        z = -6 + i * 3.3 + rng.uniform(-1, 1)
        trees.append(tree(f"Tree_{i}", (round(x, 3), 0, round(z, 3)), round(rng.uniform(0, 360), 3), i % 3))
    bushes = [bush(f"Bush_{i}", (20 + (i % 3) * 2.2, 0, 4 + (i // 3) * 2.4)) for i in range(6)]
    hay = [hay_field(f"HayField_{i}", (22 + (i % 2) * 3.4, 0, -10 + (i // 2) * 3.4)) for i in range(4)]
    return trees, bushes, hay
