#!/usr/bin/env python3
"""The layout check passes the town as generated and names each kind of fault it exists for."""
import json, pathlib, sys, tempfile, unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import town_layout as L  # noqa: E402


def building(name, x, z, w, d, rot=0, h=5):
    return {"name": name, "position": [x, 0, z], "rotation": [0, rot, 0], "layer": "Obstacle",
            "components": [{"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]}]}


def pad(name, x, z):
    return {"name": name, "position": [x, 0, z], "components": [
        {"type": "Unlockable"}, {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 1.5, 2.4]}]}


def walls():
    sides = [("Wall_North", 0, 30.5, 62, 1), ("Wall_South", 0, -30.5, 62, 1),
             ("Wall_East", 30.5, 0, 1, 60), ("Wall_West", -30.5, 0, 1, 60)]
    return {"name": "Outskirts", "children": [{"name": "Walls", "children": [
        {"name": n, "position": [x, 0, z], "layer": "Obstacle",
         "components": [{"type": "BoxCollider", "size": [w, 4, d], "center": [0, 2, 0]}]} for n, x, z, w, d in sides]}]}


def faults(street, pads, extra=()):
    town = {"name": "Town", "children": [walls(), {"name": "Street", "children": street},
                                         {"name": "Economy", "children": [{"name": "Pads", "children": pads}]},
                                         *extra]}
    return L.check(L.walk([town]))


class TownLayout(unittest.TestCase):
    def test_the_generated_town_is_clean(self):
        nodes = L.walk(L.load(ROOT / "content/scenes/town.json")["objects"])
        self.assertEqual(L.check(nodes), [])
        self.assertGreater(len(L.footprints(nodes)), 10, "the street's buildings count as footprints")
        self.assertGreater(sum("/Pads/" in s for s, _ in L.spots(nodes)), 20, "every pad is checked")

    def test_a_clear_layout_passes(self):
        self.assertEqual(faults([building("Bank", -8, 0, 6, 5)], [pad("Pad_A", 0, 0), pad("Pad_B", 4, 0)]), [])

    def test_each_fault_is_named(self):
        cases = [
            ("a pad half inside a wall (a quarter-turned building)",
             [building("Store", -8, 0, 6, 4, rot=90)], [pad("Pad_A", -5.5, 0)],
             "Town/Economy/Pads/Pad_A is inside Town/Street/Store"),
            ("a pad closer than a walker to a wall",
             [building("Store", -8, 0, 4, 4)], [pad("Pad_A", -4.5, 0)],
             "Town/Economy/Pads/Pad_A is against Town/Street/Store"),
            ("two buildings in one another",
             [building("Bank", 0, 10, 6, 6), building("Saloon", 4, 12, 6, 6)], [],
             "Town/Street/Bank and Town/Street/Saloon overlap"),
            ("a building right in front of a pad, between it and the camera",
             [building("Hotel", 0, 8, 6, 4)], [pad("Pad_A", 0, 12)],
             "Town/Street/Hotel hides the cowboy at Town/Economy/Pads/Pad_A"),
            ("two pads on one another",
             [], [pad("Pad_A", 0, 0), pad("Pad_B", 2, 0)],
             "Town/Economy/Pads/Pad_A and Town/Economy/Pads/Pad_B touch"),
            ("a pad past the walls",
             [], [pad("Pad_A", 29.5, 0)],
             "Town/Economy/Pads/Pad_A lies outside the play area"),
        ]
        for what, street, pads, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, faults(street, pads))

    def test_customer_spawns_and_queue_slots_inside_a_shop_are_faults(self):
        shop = {"name": "Pad_Beer", "position": [0, 0, 10], "children": [
            {"name": "Beer", "position": [0, 0, 4], "rotation": [0, 180, 0], "children": [
                dict(building("Model", 0, -1.5, 6, 5), scale=0.5),
                {"name": "Queue", "position": [3, 0, 3.2], "components": [{"type": "ShopQueue"}]}]}]}
        hotel = {"name": "Commerce", "children": [{"name": "Hotel", "position": [0, 0, 15], "children": [
            {"name": "Spawn_0", "position": [0, 0, 0]}, {"name": "Spawn_1", "position": [0, 0, 3]}]}]}
        found = faults([building("Wall", -3, 8.4, 2, 2)], [shop], [hotel])
        self.assertIn("Town/Commerce/Hotel/Spawn_0 is inside Town/Economy/Pads/Pad_Beer/Beer/Model", found)
        self.assertIn("Town/Commerce/Hotel/Spawn_1 is against Town/Economy/Pads/Pad_Beer/Beer/Model", found,
                      "a door a metre from a shop leaves the customers no room to pass")
        self.assertIn("Town/Economy/Pads/Pad_Beer/Beer/Queue slot 2 is inside Town/Street/Wall", found)
        self.assertFalse(any("Beer/Queue slot 0" in f for f in found), "a shop's own line stands against it")

    def test_the_command_line_exits_1_and_names_the_fault(self):
        town = {"objects": [{"name": "Town", "children": [walls(), {"name": "Street", "children": [
            building("Bank", 0, 0, 6, 6), building("Saloon", 2, 0, 6, 6)]}]}]}
        with tempfile.TemporaryDirectory() as d:
            scene = pathlib.Path(d) / "town.json"
            scene.write_text("// a header line\n" + json.dumps(town))
            import subprocess
            r = subprocess.run([sys.executable, str(ROOT / "tools/town_layout.py"), "--scene", str(scene)],
                               capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn("town layout: Town/Street/Bank and Town/Street/Saloon overlap", r.stdout)
        self.assertIn("town layout: 1 faults", r.stdout)


if __name__ == "__main__":
    unittest.main()
