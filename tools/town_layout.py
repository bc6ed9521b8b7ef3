#!/usr/bin/env python3
"""Checks the town's layout in content/scenes/town.json and draws its map.

Every building that is solid (its box collider on the Obstacle layer: the street's
buildings, the shops and stations once opened) has a footprint. The check fails when
  - two footprints overlap,
  - a pad's square, a customer spawn, a queue slot, a pile, a stand, a roaming area or an
    ally's mark lies inside a footprint (or closer than a walker's radius to one),
  - any of them lies outside the walled play area,
  - a building stands between the camera and the cowboy on a pad, at a stand or a pile (the
    camera looks down from 10 m up and 10 m behind him, along +z).
The navigation mesh is the ground inside the walls less the footprints, shrunk by the walkers'
radius, so a point clear of every footprint by that radius is on it.

  tools/town_layout.py [--map FILE.png] [--scene FILE]
exits 1 and names every fault, 0 when the layout is clean.
"""
import argparse, json, math, pathlib, sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CAMERA_UP, CAMERA_BACK = 10.0, 10.0   # CameraRig's offset from the cowboy
CHEST = 1.0           # the height on the cowboy that must stay in view
WALKER = 0.4          # the cowboy's capsule radius; customers are 0.35
SPAWN_CLEAR = 1.5     # customers come out in twos and threes: room for them to pass one another
QUEUE_SLOTS = 3       # ShopQueue.maxCustomer: slots 0..2, one metre apart along its forward


def load(path):
    lines = [l for l in pathlib.Path(path).read_text().splitlines() if not l.startswith("//")]
    return json.loads("\n".join(lines))


class Node:
    def __init__(self, o, path, x, z, rot, scale):
        self.o, self.path, self.x, self.z, self.rot, self.scale = o, path, x, z, rot, scale

    def comp(self, kind):
        return next((c for c in self.o.get("components", []) if c["type"] == kind), None)

    def world(self, lx, lz):
        a = math.radians(self.rot)
        return (self.x + self.scale * (math.cos(a) * lx + math.sin(a) * lz),
                self.z + self.scale * (-math.sin(a) * lx + math.cos(a) * lz))

    def forward(self):
        a = math.radians(self.rot)
        return math.sin(a), math.cos(a)


def walk(objects):
    out = []

    def visit(o, parent):
        p = o.get("position", [0, 0, 0])
        r = o.get("rotation", [0, 0, 0])
        s = o.get("scale", 1)
        s = s[0] if isinstance(s, list) else s
        if parent is None:
            n = Node(o, o["name"], p[0], p[2], r[1], s)
        else:
            x, z = parent.world(p[0], p[2])
            n = Node(o, parent.path + "/" + o["name"], x, z, parent.rot + r[1], parent.scale * s)
        out.append(n)
        for c in o.get("children", []):
            visit(c, n)

    for o in objects:
        if o["name"] == "Town":  # the battle's arena lies elsewhere in the same scene
            visit(o, None)
    return out


def box_rect(n, box):
    """Axis-aligned world rectangle (x0, z0, x1, z1) of a box collider (exact for quarter turns)."""
    cx, cz = n.world(box.get("center", [0, 0, 0])[0], box.get("center", [0, 0, 0])[2])
    w, d = box["size"][0] * n.scale, box["size"][2] * n.scale
    a = math.radians(n.rot)
    hw = abs(math.cos(a)) * w / 2 + abs(math.sin(a)) * d / 2
    hd = abs(math.sin(a)) * w / 2 + abs(math.cos(a)) * d / 2
    return (cx - hw, cz - hd, cx + hw, cz + hd)


def footprints(nodes):
    out = []
    for n in nodes:
        box = n.comp("BoxCollider")
        if box and not box.get("isTrigger") and n.o.get("layer") == "Obstacle" and "/Walls/" not in n.path:
            out.append((n.path, box_rect(n, box)))
            heights[n.path] = box["size"][1] * n.scale
    return out


heights = {}


def hides(spot, fp):
    """True when footprint fp rises into the camera's line to the cowboy standing anywhere on spot."""
    reach = (heights[fp[0]] - CHEST) * CAMERA_BACK / (CAMERA_UP - CHEST)  # how far in front of him it can hide him
    x0, z0, x1, z1 = spot
    a = fp[1]
    return a[0] < x1 and a[2] > x0 and a[3] > z0 - reach and a[1] < z0


def play_area(nodes):
    walls = [box_rect(n, n.comp("BoxCollider")) for n in nodes if "/Outskirts/Walls/" in n.path]
    return (max(r[2] for r in walls if r[3] - r[1] > r[2] - r[0] and r[0] < 0),
            max(r[3] for r in walls if r[2] - r[0] > r[3] - r[1] and r[1] < 0),
            min(r[0] for r in walls if r[3] - r[1] > r[2] - r[0] and r[0] > 0),
            min(r[1] for r in walls if r[2] - r[0] > r[3] - r[1] and r[1] > 0))


def spots(nodes):
    """Places a walker must reach: (label, rect). A point is a rect of no size."""
    out = []
    for n in nodes:
        name = n.o["name"]
        if n.comp("Unlockable"):
            out.append((n.path, box_rect(n, n.comp("BoxCollider"))))
        elif n.comp("ShopQueue"):
            fx, fz = n.forward()
            for k in range(QUEUE_SLOTS):
                x, z = n.x + k * fx, n.z + k * fz
                out.append((f"{n.path} slot {k}", (x, z, x, z)))
        elif n.comp("CollectibleLayout") or (name.startswith("Stand_") and "/" in n.path):
            out.append((n.path, (n.x, n.z, n.x, n.z)))
        elif name.startswith("Spawn_") and "/Hotel/" in n.path:
            out.append((n.path, (n.x, n.z, n.x, n.z)))
        elif "/Commerce/Roaming/" in n.path:
            out.append((n.path, box_rect(n, n.comp("BoxCollider"))))
        elif name in ("Eating", "HayPoint", "Behind") and "/Pads/" in n.path:
            out.append((n.path, (n.x, n.z, n.x, n.z)))
        elif name == "SwitchZone":
            out.append((n.path, (n.x, n.z, n.x, n.z)))
    return out


def gap(a, b):
    """Distance between two rectangles (negative: they overlap by that much)."""
    dx = max(a[0] - b[2], b[0] - a[2])
    dz = max(a[1] - b[3], b[1] - a[3])
    if dx < 0 and dz < 0:
        return max(dx, dz)
    return math.hypot(max(dx, 0), max(dz, 0))


def owner(path, fp_path):
    """A shop's own stands, piles and queue stand against its own model: that is their place."""
    return fp_path.rsplit("/", 1)[0] in path or path.startswith(fp_path.rsplit("/Model", 1)[0] + "/")


def check(nodes):
    faults = []
    fps = footprints(nodes)
    for i, (pa, ra) in enumerate(fps):
        for pb, rb in fps[i + 1:]:
            if gap(ra, rb) < 0:
                faults.append(f"{pa} and {pb} overlap")
    x0, z0, x1, z1 = play_area(nodes)
    for label, r in spots(nodes):
        if r[0] < x0 + WALKER or r[1] < z0 + WALKER or r[2] > x1 - WALKER or r[3] > z1 - WALKER:
            faults.append(f"{label} lies outside the play area")
        spawn = "/Hotel/Spawn_" in label
        for fp, fr in fps:
            if spawn and fp.endswith("/Street/Hotel"):
                continue  # customers walk out of the hotel's own door
            need = 0.0 if owner(label, fp) else SPAWN_CLEAR if spawn else WALKER
            if gap(r, fr) < need:
                faults.append(f"{label} is {'inside' if gap(r, fr) < 0 else 'against'} {fp}")
    for label, r in spots(nodes):
        if "/Roaming/" in label or "/Hotel/" in label or "/Queue" in label or "/StableYard/" in label:
            continue  # places of customers and horses, not of the cowboy
        for fp in fps:
            if not owner(label, fp[0]) and hides(r, fp):
                faults.append(f"{fp[0]} hides the cowboy at {label}")
    pads = [(l, r) for l, r in spots(nodes) if l.count("/") == 3 and "/Pads/" in l]
    for i, (la, ra) in enumerate(pads):
        for lb, rb in pads[i + 1:]:
            if gap(ra, rb) < WALKER:
                faults.append(f"{la} and {lb} touch")
    return faults


def draw(nodes, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Rectangle
    fig, ax = plt.subplots(figsize=(9, 11))
    for p, (a, b, c, d) in footprints(nodes):
        shop = "/Pads/" in p
        ax.add_patch(Rectangle((a, b), c - a, d - b, color="#c08040" if shop else "#806040", alpha=0.8))
        ax.text((a + c) / 2, (b + d) / 2, p.split("/")[-2 if p.endswith("/Model") else -1], fontsize=6,
                ha="center", va="center", color="white")
    for label, (a, b, c, d) in spots(nodes):
        if c > a:
            pad = "/Roaming/" not in label
            ax.add_patch(Rectangle((a, b), c - a, d - b, fill=pad, alpha=0.5 if pad else 0.3,
                                   color="#2080ff" if pad else "#20a020"))
            if pad:
                ax.text((a + c) / 2, d + 0.3, label.split("/")[-1].replace("Pad_", ""), fontsize=5, ha="center")
        else:
            ax.plot(a, b, ".", color="#d02020" if "Spawn" in label or "slot" in label else "#202020", ms=3)
    for n in nodes:
        if n.path.startswith("Town/Nature/") and n.path.count("/") == 2:
            ax.plot(n.x, n.z, "^", color="#408040", ms=2)
    ax.plot(0, 6, "*", color="red", ms=8)
    x0, z0, x1, z1 = play_area(nodes)
    ax.set_xlim(x0 - 1, x1 + 1)
    ax.set_ylim(z0 - 1, z1 + 1)
    ax.set_aspect("equal")
    ax.grid(alpha=0.3)
    fig.savefig(path, dpi=110, bbox_inches="tight")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--scene", default=str(ROOT / "content/scenes/town.json"))
    ap.add_argument("--map", help="draw the layout to this PNG")
    args = ap.parse_args()
    nodes = walk(load(args.scene)["objects"])
    if args.map:
        draw(nodes, args.map)
    faults = check(nodes)
    for f in faults:
        print("town layout:", f)
    print(f"town layout: {len(faults)} faults" if faults else "town layout: clean")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
