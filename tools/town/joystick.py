"""The on-screen joystick as a HUD object: hiding it freezes the player's steering."""

JOYSTICK = {
    "name": "Joystick",
    "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                    "sizeDelta": [0, 0]},
                   {"type": "OnScreenJoystick", "radiusFraction": 0.08, "deadZone": 0.15}],
}
