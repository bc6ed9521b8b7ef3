"""Texture assets of the town (patterns made in code) and the props that wear them."""

ASSETS = [
    # Pale staves: a light stripe over the barrel's own wood colour.
    {"name": "BarrelStaves", "type": "Texture", "pattern": "Stripes", "tiles": 6, "size": 32,
     "color": [1, 1, 1, 1], "secondColor": [0.82, 0.74, 0.64, 1]},
]

def dress_barrels(barrels):
    for b in barrels:
        for c in b.get("components", []):
            if c.get("type") == "MeshRenderer":
                c["texture"] = "@BarrelStaves"
    return barrels
