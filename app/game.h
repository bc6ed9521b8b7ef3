#pragma once
// The game put together: an engine with every system installed, the content
// registered (scenes, animator controllers), and the hooks the scenario
// runner drives it through.
#include "app/scenario_runner.h"
#include "platform/scene/engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gulch::app {

struct GameConfig {
    std::string contentDir;  // empty: the built-in default
    std::string dataDir;     // empty: the device default
    std::uint64_t seed = 1;
    bool headless = true;
    int width = 540, height = 960;  // screenshot and window size
    // The local ads stand-in: a settings file (empty: "ads.json" in the data folder, if any),
    // then these overrides.
    std::string adsFile;
    std::optional<double> adLoadSeconds, adFailRate;
    bool offline = false;
};

class Game {
public:
    explicit Game(const GameConfig& config);
    ~Game();

    Engine& GetEngine() { return *engine_; }
    const std::string& ContentDir() const { return contentDir_; }
    // Puts the ads stand-in's settings in force (file, then overrides); false with one line
    // naming the file and the fault for a settings file that cannot be used.
    bool ConfigureAds(std::string& error);
    // Loads a scene by name (content/scenes/NAME.json); false with a clear message.
    bool LoadScene(const std::string& name, std::string& error);
    ScenarioHooks Hooks();
    // A key as the window routes it: "Up", "Down", "Return", "Escape" to the open panel, any
    // other to the scene's hot keys; false when nothing took it.
    bool PressKey(const std::string& key);
    // Shows the scene's settings panel ("SettingsPanel"); false when the scene has none.
    bool OpenSettings();
    // Keys and gamepad on the topmost open panel; false when no panel is open (or it refused).
    bool PanelMove(int step);
    bool PanelSubmit();
    bool PanelBack();
    // Renders the current frame into a PNG (needs the renderer).
    bool Screenshot(const std::string& file, std::string& error);
    // Draw calls and triangles of the last screenshot (0 before any).
    int LastDrawCalls() const { return lastDrawCalls_; }
    int LastTriangles() const { return lastTriangles_; }

    static std::string DefaultContentDir();

private:
    void InstallSystems();
    std::unique_ptr<Engine> engine_;
    std::string contentDir_;
    GameConfig config_;
    int lastDrawCalls_ = 0, lastTriangles_ = 0;
};

}  // namespace gulch::app
