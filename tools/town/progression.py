"""The town's progression: what each unlock pad costs, what it opens and what
it makes available. The one place to change prices; docs/progression.md
describes it. Later subsystems add their pads here.

Each pad:
  name      object name under Town/Economy/Pads, and its save file name
  title     the label shown over the pad
  position  where the pad lies (x, z)
  price     [(goods kind, amount), ...]
  opens     the shell it shows when paid (None: nothing is shown but a sign)
  ring      1: available at the first start; 2: locked until a ring-1 pad is paid
  makes_available   pads that become available once this one is paid
  on_unlock callbacks raised once, when the payment completes in play
"""

# Goods kinds by name, as CollectibleType numbers them.
KINDS = ["Coin", "Wood", "DragonFruit", "Apple", "Beer", "Stone", "Revolver", "Shotgun", "Hay"]

# What the player holds at the very first start (UIManager.collectibleCount).
STARTING_AMOUNTS = {"Coin": 0, "Wood": 12}

BANK = {"interval": 1.0, "capacity": 20, "position": (-4.0, 14.0)}

PILES = [
    # A put pile: the stable takes wood up to its capacity.
    {"name": "StableWoodPile", "kind": "Wood", "capacity": 6, "position": (4.0, 11.5), "put": True},
]

PADS = [
    {"name": "Pad_FruitStand", "title": "Fruit Stand", "position": (-4.0, -1.0), "ring": 1,
     "price": [("Coin", 10)], "opens": ("FruitStand", "building/general_store", 0.5),
     "makes_available": ["Pad_BeerStall", "Pad_FruitStandPlus", "Pad_BerryPicker"],
     # Replayed at every start, so a pad paid before the guide got there still counts.
     "unlock_event": [{"target": "Player/Guide", "call": "CompleteStep", "arg": 1}]},
    {"name": "Pad_Lumberyard", "title": "Lumberyard", "position": (4.0, -1.0), "ring": 1,
     "price": [("Coin", 120), ("Wood", 8)], "opens": ("Lumberyard", "building/mill", 0.6),
     "makes_available": ["Pad_HayBarn", "Pad_Gunsmith", "Pad_Woodcutter", "Pad_LumberyardPlus"]},
    {"name": "Pad_BankVault", "title": "Bank Vault +10", "position": (-3.0, 19.0), "ring": 1,
     "price": [("Coin", 40)], "opens": ("VaultSign", "money_stack", 1.0),
     "on_unlock": [{"target": "Town/Economy/BankPile", "call": "UpgradeLayout", "arg": 10}]},
    # The later shops bring their own guests to the hotel: late income grows with the town.
    {"name": "Pad_BeerStall", "title": "Beer Stall", "position": (-0.5, 29.0), "ring": 2,
     "price": [("Coin", 260), ("Wood", 15)], "opens": ("BeerStall", "building/brewery", 0.5),
     "makes_available": ["Pad_BeerStallPlus", "Pad_HotelWing3"],
     "on_unlock": [{"target": "Town/Commerce/Hotel", "call": "UpgradeHouse", "arg": 2}]},
    {"name": "Pad_HayBarn", "title": "Hay Barn", "position": (15.5, 21.0), "ring": 2,
     "price": [("Coin", 260)], "opens": ("HayBarn", "building/stable", 0.45),
     "makes_available": ["Pad_Brewery", "Pad_HotelWing2", "Pad_HayBarnPlus"],
     "on_unlock": [{"target": "Town/Commerce/Hotel", "call": "UpgradeHouse", "arg": 2}]},
    # Commerce: upgrades and stations (tools/town/commerce.py builds what they open).
    # The two ring-2 pads by the street's first buildings stand in front of the square, clear of
    # the general store's and the sheriff's walls and of the shops beside them.
    {"name": "Pad_FruitStandPlus", "title": "Fruit Stand +5", "position": (-9.5, -1.5), "ring": 2,
     "price": [("Coin", 90)], "opens": ("FruitStandSign", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Economy/Pads/Pad_FruitStand/FruitStand", "call": "UpgradeShop", "arg": 5}]},
    {"name": "Pad_LumberyardPlus", "title": "Lumberyard +5", "position": (1.0, 2.2), "ring": 2,
     "price": [("Coin", 180)], "opens": ("LumberyardSign", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Economy/Pads/Pad_Lumberyard/Lumberyard", "call": "UpgradeShop", "arg": 5}]},
    {"name": "Pad_BeerStallPlus", "title": "Beer Stall +5", "position": (-3.6, 25.5), "ring": 2,
     "price": [("Coin", 155)], "opens": ("BeerStallSign", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Economy/Pads/Pad_BeerStall/BeerStall", "call": "UpgradeShop", "arg": 5}]},
    {"name": "Pad_FruitStandPlus2", "title": "Fruit Stand +5", "position": (-3.8, 2.6), "ring": 2,
     "price": [("Coin", 160)], "opens": ("FruitStandSign2", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Economy/Pads/Pad_FruitStand/FruitStand", "call": "UpgradeShop", "arg": 5}]},
    {"name": "Pad_HayBarnPlus", "title": "Hay Barn +5", "position": (18.5, 18.5), "ring": 2,
     "price": [("Coin", 160)], "opens": ("HayBarnSign", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Economy/Pads/Pad_HayBarn/HayBarn", "call": "UpgradeShop", "arg": 5}]},
    {"name": "Pad_BankVault2", "title": "Bank Vault +10", "position": (-3.0, 9.5), "ring": 2,
     "price": [("Coin", 160)], "opens": ("VaultSign2", "money_stack", 1.0),
     "on_unlock": [{"target": "Town/Economy/BankPile", "call": "UpgradeLayout", "arg": 10}]},
    {"name": "Pad_Gunsmith", "title": "Gunsmith", "position": (10.5, -1.0), "ring": 2,
     "price": [("Coin", 240), ("Wood", 12)], "opens": ("Gunsmith", "building/gunsmith", 0.5)},
    {"name": "Pad_Brewery", "title": "Brewery", "position": (3.0, 21.0), "ring": 2,
     "price": [("Coin", 260)], "opens": ("Brewery", "building/brewery", 0.45),
     "makes_available": ["Pad_HayCutter"]},
    {"name": "Pad_HotelWing", "title": "Hotel +2 guests", "position": (-1.2, 39.2), "ring": 1,
     "price": [("Coin", 245)], "opens": ("HotelSign", "pad/plus", 1.0),
     "makes_available": ["Pad_BankVault2"],
     "on_unlock": [{"target": "Town/Commerce/Hotel", "call": "UpgradeHouse", "arg": 2}]},
    {"name": "Pad_HotelWing2", "title": "Hotel +3 guests", "position": (1.6, 39.2), "ring": 2,
     "price": [("Coin", 160)], "opens": ("HotelSign2", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Commerce/Hotel", "call": "UpgradeHouse", "arg": 3}]},
    {"name": "Pad_HotelWing3", "title": "Hotel +2 guests", "position": (4.4, 39.2), "ring": 2,
     "price": [("Coin", 160)], "opens": ("HotelSign3", "pad/plus", 1.0),
     "on_unlock": [{"target": "Town/Commerce/Hotel", "call": "UpgradeHouse", "arg": 2}]},
    # Allies (tools/town/allies.py builds the office and the stable): their counts are replayed
    # at every start, so the upgrades are bound to the repeatable unlock event.
    {"name": "Pad_SheriffOffice", "title": "Sheriff's Office", "position": (4.0, 5.2), "ring": 1,
     "price": [("Coin", 245)], "opens": ("SheriffOffice", "pad/plus", 1.0),
     "makes_available": ["Pad_Deputies", "Pad_Stable"]},
    {"name": "Pad_Deputies", "title": "Deputies +2", "position": (0.8, 10.8), "ring": 2,
     "price": [("Coin", 160)], "opens": ("DeputiesSign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Economy/Pads/Pad_SheriffOffice/SheriffOffice", "call": "UpgradeSheriff",
                       "arg": 2}]},
    {"name": "Pad_Stable", "title": "Stable", "position": (2.6, 14.6), "ring": 2,
     "price": [("Coin", 255), ("Wood", 15)], "opens": ("StableYard", "pad/plus", 1.0),
     "makes_available": ["Pad_Horses"]},
    {"name": "Pad_Horses", "title": "Horses +2", "position": (0.0, 24.8), "ring": 2,
     "price": [("Coin", 160)], "opens": ("HorsesSign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Economy/Pads/Pad_Stable/StableYard", "call": "UpgradeSheriff", "arg": 2}]},
    # Hired hands (tools/town/hands.py): a worker cuts for its store's pile (the
    # pad's shell is the worker), then a helper carries that pile to a shop or a
    # station; the helper's pad puts it to work at every start (GotoStore).
    {"name": "Pad_Woodcutter", "title": "Woodcutter", "position": (-15.0, 7.0), "ring": 2,
     "price": [("Coin", 240)], "opens": ("Woodcutter", None, 1.0),
     "makes_available": ["Pad_LumberHand"]},
    {"name": "Pad_LumberHand", "title": "Lumber Hand", "position": (-13.0, -1.0), "ring": 2,
     "price": [("Coin", 255)], "opens": ("LumberHandSign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Hands/LumberHand", "call": "GotoStore"}]},
    {"name": "Pad_BerryPicker", "title": "Berry Picker", "position": (19.0, 12.5), "ring": 2,
     "price": [("Coin", 245)], "opens": ("BerryPicker", None, 1.0),
     "makes_available": ["Pad_FruitHand"]},
    {"name": "Pad_FruitHand", "title": "Fruit Hand", "position": (13.0, 4.0), "ring": 2,
     "price": [("Coin", 230)], "opens": ("FruitHandSign", "pad/plus", 1.0),
     "makes_available": ["Pad_FruitStandPlus2"],
     "unlock_event": [{"target": "Town/Hands/FruitHand", "call": "GotoStore"}]},
    {"name": "Pad_HayCutter", "title": "Hay Cutter", "position": (12.0, -11.0), "ring": 2,
     "price": [("Coin", 160)], "opens": ("HayCutter", None, 1.0),
     "makes_available": ["Pad_BreweryHand"]},
    {"name": "Pad_BreweryHand", "title": "Brewery Hand", "position": (16.0, -10.0), "ring": 2,
     "price": [("Coin", 265)], "opens": ("BreweryHandSign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Hands/BreweryHand", "call": "GotoStore"}]},
    # The train's wagons (tools/town/train.py): bought wagons order goods at the next arrival.
    {"name": "Pad_Wagon0", "title": "Wood Wagon", "position": (-10.5, 44.5), "ring": 1,
     "price": [("Coin", 70)], "opens": ("Wagon0Sign", "pad/plus", 1.0),
     "makes_available": ["Pad_Wagon1", "Pad_WagonHand"],
     "unlock_event": [{"target": "Town/Railway/Train", "call": "UnlockBuggy", "arg": 0}]},
    {"name": "Pad_Wagon1", "title": "Fruit Wagon", "position": (-16.5, 44.5), "ring": 2,
     "price": [("Coin", 265), ("Wood", 15)], "opens": ("Wagon1Sign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Railway/Train", "call": "UnlockBuggy", "arg": 1}]},
    {"name": "Pad_WagonHand", "title": "Wagon Hand", "position": (-7.5, 43.5), "ring": 2,
     "price": [("Coin", 245)], "opens": ("WagonHandSign", "pad/plus", 1.0),
     "unlock_event": [{"target": "Town/Railway/WagonHand", "call": "GotoStore"}]},
]
