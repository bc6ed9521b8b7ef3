#!/usr/bin/env python3
"""Writes content/scenes/arena.json: a test arena where two small teams of
cowboys find each other and fight to the last one (`gulch --scene arena`).

Teams: `TEAM_SIZE` allies in the south, as many enemies in the north, all
within sight of each other; barrels at the flanks. Re-run after editing.
"""
import json, pathlib, sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from town import fight

TEAM_SIZE = 4
out = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "arena.json"


def team(side, z, heading, look, weapons):
    members = []
    for i in range(TEAM_SIZE):
        name = f"{side}_{i}"
        x = (i - (TEAM_SIZE - 1) / 2) * 2.6
        members.append(fight.cowboy(name, f"Arena/{side}s/{name}", side, (x, 0, z + (i % 2) * 1.2), heading,
                                    weapon=weapons[i % len(weapons)], look=look, variant=i, view=18))
    return {"name": f"{side}s", "children": members}


def build(team_size=TEAM_SIZE):
    global TEAM_SIZE
    TEAM_SIZE = team_size
    ground = {"name": "Ground", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [40, 1, 40],
                                                                    "center": [0, -0.5, 0]}],
              "children": [{"name": f"Tile_{i}", "position": [(i % 2) * 24 - 12, 0, (i // 2) * 24 - 12],
                            "components": [{"type": "MeshRenderer", "model": "ground"}]} for i in range(4)]}
    crates = [{"name": f"Crate_{i}", "layer": "Obstacle", "position": [x, 0, z],
               "components": [{"type": "MeshRenderer", "model": "prop/barrel", "shadowRadius": 0.4},
                              {"type": "BoxCollider", "size": [0.9, 1.4, 0.9], "center": [0, 0.7, 0]}]}
              for i, (x, z) in enumerate([(-9, 0.5), (-7.5, -1), (8.5, 0.3), (10, 2)])]
    arena = {"name": "Arena", "children": [ground, {"name": "Cover", "children": crates},
                                           team("Ally", -5.5, 0, "Sheriff", ["Pistol", "Shotgun"]),
                                           team("Enemy", 5.5, 180, "Enemy", ["Pistol", "Pistol", "Shotgun"])]}
    pools = {"name": "Pools", "components": [dict({"type": "PoolManager"}, **fight.pool_fields())]}
    camera = {"name": "CameraRig", "tag": "MainCamera", "position": [0, 17, -15], "rotation": [48, 0, 0],
              "components": [{"type": "Camera", "fieldOfView": 60}]}
    return {
        "assets": fight.assets(),
        "templates": fight.templates(),
        "objects": [{"name": "Game", "components": [{"type": "Manager"}],
                     "children": [pools, fight.battle_controller(in_battle=True)]}, arena, camera],
    }


if __name__ == "__main__":
    header = ("// The test arena: two teams of cowboys fight to the last one. Written by\n"
              "// tools/make_arena.py; run it with `gulch --scene arena`.\n")
    out.write_text(header + json.dumps(build(), indent=1) + "\n")
    print("wrote", out)
