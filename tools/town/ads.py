"""The town's ads and analytics: the ads manager with its three ad kinds (kept across scene loads
by the game), the analytics facade, the viewer the buttons call, the local stand-in's screen (its
full-screen ad and bottom banner), the victory panel's rewarded-ad bonus, and an interstitial
request on the way back to town.

add_to(doc) puts them into the document make_town.py builds; it runs after flow.add_to, whose
panels it extends.
"""
from town.flow import FULL, button, call, label, rect

# Seconds between two interstitials (a remote "ITimer" value replaces it once read).
INTERSTITIAL_INTERVAL = 120
# What the victory panel's rewarded ad pays, in coins.
VICTORY_AD_COINS = 250
VICTORY_AD_REWARD = "VictoryBonus"


def ads_manager():
    return {"name": "Ads", "components": [
        {"type": "AdManager", "_disableAds": False},
        {"type": "InterstitialAds", "timeVarLimit": INTERSTITIAL_INTERVAL, "_useRemoteInterval": True},
        {"type": "RewardedAds"},
        {"type": "BannerAds"}]}


def ad_screen():
    """The stand-in's look: above every panel and the fade, so an ad covers the whole game."""
    full = {"name": "FullScreenAd", "active": False, "components": [FULL], "children": [
        {"name": "Backdrop", "components": [FULL, {"type": "Image", "color": [0.08, 0.1, 0.16, 0.97]}]},
        label("Title", "Ad break (local stand-in)", [980, 160], font=72, pos=(0, 300), color=(1, 0.85, 0.4, 1), bold=True),
        label("Body", "No network, no tracking: a local stand-in.", [980, 120], font=44, pos=(0, 80)),
        label("Countdown", "", [900, 120], font=60, pos=(0, -120), color=(0.8, 0.95, 1, 1)),
        button("Close", "X", (440, 840), [call("AdScreen", "Close")], size=(130, 130))]}
    banner = {"name": "BannerAd", "active": False,
              "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                              "sizeDelta": [0, 150]},
                             {"type": "Image", "color": [0.95, 0.95, 0.9, 0.95]}],
              "children": [label("Label", "Banner ad (local stand-in)", [1000, 120], font=46,
                                 color=(0.15, 0.15, 0.2, 1), bold=True)]}
    return {"name": "AdScreen",
            "components": [{"type": "Canvas", "sortingOrder": 100}, {"type": "CanvasScaler"},
                           {"type": "LocalAdScreen", "fullScreen": "AdScreen/FullScreenAd", "banner": "AdScreen/BannerAd",
                            "title": "AdScreen/FullScreenAd/Title", "countdown": "AdScreen/FullScreenAd/Countdown"}],
            "children": [full, banner]}


def victory_bonus():
    path = "VictoryPanel/Card/WatchAd"
    b = button("WatchAd", f"Watch an ad: +{VICTORY_AD_COINS}", (0, -230), [call(path, "Watch")],
               color=(0.2, 0.45, 0.2, 0.95))
    b["components"].append({"type": "RewardedAdOffer", "rewardName": VICTORY_AD_REWARD,
                            "onRewarded": [call("Game/UIManager", "AddCoins", VICTORY_AD_COINS)],
                            "hideOnReward": path})
    return b


def add_to(doc):
    objects = doc["objects"]
    objects.append(ads_manager())
    objects.append({"name": "ZubrelAnalytics", "components": [{"type": "ZubrelAnalytics"}]})
    objects.append({"name": "AdViewer", "components": [{"type": "AdViewer"}]})
    objects.append(ad_screen())
    panels = {o["name"]: o for o in objects}
    # The ads' messages come over the result panels (and under a full-screen ad).
    alerts = panels["Alerts"]
    if not any(c["type"] == "Canvas" for c in alerts["components"]):
        alerts["components"][:0] = [{"type": "Canvas", "sortingOrder": 95}, {"type": "CanvasScaler"}]
    card = next(c for c in panels["VictoryPanel"]["children"] if c["name"] == "Card")
    card["children"].append(victory_bonus())
    # Back to town from a result: a moment for an interstitial, when its interval has passed.
    for name in ("VictoryPanel", "GameOverPanel"):
        card = next(c for c in panels[name]["children"] if c["name"] == "Card")
        restart = next(c for c in card["children"] if c["name"] == "Restart")
        click = next(c for c in restart["components"] if c["type"] == "Button")
        click["onClick"].insert(0, call("AdViewer", "ShowInterstitial"))
