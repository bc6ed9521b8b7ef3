#pragma once
// The constant tables every part of the game shares: animator parameter ids,
// tags, tween ids, preference keys, input axes, pool keys and sound ids.
#include "platform/core/hash.h"

#include <cstdint>
#include <string_view>

namespace gulch {

// Animator parameter ids: the animation system's hash of each parameter's name.
struct AnimatorParams {
    static constexpr std::int32_t Start = NameHash("Start");
    static constexpr std::int32_t Movement = NameHash("Movement");   // float: current speed
    static constexpr std::int32_t Cutting = NameHash("Cutting");     // bool
    static constexpr std::int32_t Shooting = NameHash("Shooting");   // bool
    static constexpr std::int32_t Death = NameHash("Death");         // float
    static constexpr std::int32_t HorseEat = NameHash("HorseEat");   // bool
    static constexpr std::int32_t HorseRun = NameHash("HorseRun");   // bool
    static constexpr std::int32_t Wave = NameHash("Wave");           // bool
};

// Object tags. Only PLAYER is tested by the game's trigger volumes.
struct Tags {
    static constexpr std::string_view FINISH = "Finish";
    static constexpr std::string_view GAMECONTROLLER = "GameController";
    static constexpr std::string_view PLAYER = "Player";
    static constexpr std::string_view RESPAWN = "Respawn";
    static constexpr std::string_view EFFECTS = "Effects";
    static constexpr std::string_view MAINCAMERA = "MainCamera";
    static constexpr std::string_view EDITORONLY = "EditorOnly";
    static constexpr std::string_view UNTAGGED = "Untagged";
    static constexpr std::string_view CANVAS = "Canvas";
};

// Tween ids (texts).
struct TweenID {
    static constexpr std::string_view GrowResource = "GrowResource";  // prefixed with the resource's instance id
    static constexpr std::string_view PlayerTrigger = "PlayerTrigger";
    static constexpr std::string_view PlayerLookAt = "PlayerLookAt";
    static constexpr std::string_view CowboySpawner = "CowboySpawner";
    static constexpr std::string_view UnlockableSlider = "UnlockableSlider";
    static constexpr std::string_view UpgradeSheriff = "UpgradeSheriff";
};

// Preference-store keys.
struct PlayerPrefsKey {
    static constexpr std::string_view GamePlayCount = "GamePlayCount";
    static constexpr std::string_view LevelIndex = "LevelIndex";
    static constexpr std::string_view Coins = "Coins";
    static constexpr std::string_view IsTutorialComplete = "IsTutorialComplete";
    static constexpr std::string_view DestinationCount = "DestinationCount";
    static constexpr std::string_view IsShowTutorial = "IsShowTutorial";
    // The settings' switches, written as "True" or "False".
    static constexpr std::string_view Sound = "Sound";
    static constexpr std::string_view Vibrate = "Vibrate";
};

// Base names of the save store's records with fixed names (identifier: base name + extension).
struct SaveNames {
    static constexpr std::string_view LevelController = "LevelController";
    static constexpr std::string_view UIManager = "UIManager";
    static constexpr std::string_view Train = "Train";
    static constexpr std::string_view GameTimer = "GameTimer";
};

// Input axis names of the joystick.
struct Axis {
    static constexpr std::string_view Horizontal = "Horizontal";
    static constexpr std::string_view Vertical = "Vertical";
};

// Keys of the byte-keyed object pools: indices into PoolManager::scriptablePooledObjects.
struct PoolTypes {
    static constexpr std::uint8_t Key_SimpleBullet = 0;
    static constexpr std::uint8_t Key_WoodCollectible = 1;
    static constexpr std::uint8_t Key_CoinCollectible = 2;
};

// Sound ids.
struct SoundConstants {
    static constexpr std::uint8_t Clip_Money = 0;
    static constexpr std::uint8_t Clip_ActiveUnlockItem = 1;
    static constexpr std::uint8_t Clip_Coin = 2;
    static constexpr std::uint8_t Clip_Pop = 3;
    static constexpr std::uint8_t Clip_LevelComplete = 4;
    static constexpr std::uint8_t Clip_LevelFail = 5;
    static constexpr std::uint8_t Clip_TrainHorn = 6;
    static constexpr std::uint8_t Clip_BG = 7;
};

}  // namespace gulch
