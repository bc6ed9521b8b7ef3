"""Town additions, one module per subsystem; tools/make_town.py puts them in the scene."""
