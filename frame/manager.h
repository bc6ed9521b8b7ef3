#pragma once
// Manager: the scene registry. A behaviour on the root object of the game
// scene; its creation step runs before any other of the scene (order -10). It
// sets the frame rate to 60, finds the game's main behaviours and publishes
// them through the static accessors below, switches the engine's log on or off
// (logEnabled), sets the save store's defaults (JSON, no encryption) and fixes
// the save-file extension. A registry created again (scene reload) overwrites
// every accessor; nothing clears them when a scene unloads.
//
// The main behaviours are found by their declared type names, so an accessor
// fills itself as soon as its class exists and is in the scene; until then it
// stays empty. The accessors are templates only so that this header can name
// classes it has not seen: the cast happens where the caller includes them, and
// it is checked (a slot read as a type it does not hold reads as empty).
#include "platform/scene/scene_object.h"

#include <string>

namespace gulch {

class GameController;
class LevelController;
class LayoutGroup;
class UIManager;
class AudioManager;
class PoolManager;
class CameraFollow;
class PlayerController;
class Train;
class BattleController;

class Manager : public Behaviour {
    GULCH_OBJECT(Manager, Behaviour)
public:
    // Which main behaviour, and where it is looked for.
    enum class Main {
        GameController,    // among the registry's children (its object or below)
        LevelController,   // among its children
        Layout,            // among its children
        UIManager,         // among its children
        AudioManager,      // among its children
        PoolManager,       // among its children
        CameraFollow,      // first one anywhere in the scene
        PlayerController,  // anywhere
        Train,             // anywhere
        BattleController,  // among its children
        Count
    };

    // Whether the engine's log output is on (editor-set).
    bool logEnabled = true;
    // The save-file extension appended to every save identifier.
    static inline std::string extension = ".json";

    template <typename T = ::gulch::GameController> static T* GameController() { return As<T>(Main::GameController); }
    template <typename T = ::gulch::LevelController> static T* LevelController() { return As<T>(Main::LevelController); }
    template <typename T = ::gulch::LayoutGroup> static T* Layout() { return As<T>(Main::Layout); }
    template <typename T = ::gulch::UIManager> static T* UIManager() { return As<T>(Main::UIManager); }
    template <typename T = ::gulch::AudioManager> static T* AudioManager() { return As<T>(Main::AudioManager); }
    template <typename T = ::gulch::PoolManager> static T* PoolManager() { return As<T>(Main::PoolManager); }
    template <typename T = ::gulch::CameraFollow> static T* CameraFollow() { return As<T>(Main::CameraFollow); }
    template <typename T = ::gulch::PlayerController> static T* PlayerController() { return As<T>(Main::PlayerController); }
    template <typename T = ::gulch::Train> static T* Train() { return As<T>(Main::Train); }
    template <typename T = ::gulch::BattleController> static T* BattleController() { return As<T>(Main::BattleController); }

    // The published behaviour of a slot, untyped; nullptr when missing or destroyed.
    static Behaviour* Find(Main which);
    // The declared type name a slot is filled from ("CameraFollow", "LayoutGroup", ...).
    static const char* TypeNameOf(Main which);

    // Makes the layouts recompute their arrangement now instead of at the
    // layout system's next pass: the pass runs at once. Without a layout
    // system, only the registry's own layout (Layout) is arranged.
    static void UpdateLayout();
    // Replaces how UpdateLayout refreshes while the registry has a layout;
    // nullptr restores the default.
    using LayoutRefresher = void (*)(Behaviour& layout);
    static void SetLayoutRefresher(LayoutRefresher refresher);

    // The registry's creation step (see the top of this file).
    void Awake() override;

private:
    template <typename T>
    static T* As(Main which) {
        return dynamic_cast<T*>(Find(which));
    }
    static inline Ref<Behaviour> slots_[static_cast<int>(Main::Count)];
    static inline LayoutRefresher refresher_ = nullptr;
};

}  // namespace gulch
