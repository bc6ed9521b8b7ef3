"""Parts of the town scene, one module per concern, imported by tools/make_town.py."""
