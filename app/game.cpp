#include "app/game.h"

#include "app/preferences_flush.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/content.h"
#include "platform/device/data_folder.h"
#include "platform/scene/scene_file.h"

#include "frame/manager.h"
#include "persistence/save_system.h"
#include "ui/hot_key.h"
#include "ui/navigable_panel.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/input/input_system.h"
#include "platform/layout/layout_system.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_system.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/render/scene/offscreen.h"
#include "platform/sdk/ads_settings.h"
#include "platform/sdk/services.h"
#include "player/player_controller.h"

#include <filesystem>

#ifndef GULCH_CONTENT_DIR
#define GULCH_CONTENT_DIR "content"
#endif

namespace gulch::app {

namespace fs = std::filesystem;

std::string Game::DefaultContentDir() {
    if (const char* env = std::getenv("GULCH_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    // Next to the executable first (an installed game), then the source tree it was built from.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
            if (fs::exists(p / "scenes", ec)) return p.string();
    }
    return GULCH_CONTENT_DIR;
}

Game::Game(const GameConfig& config) : config_(config) {
    contentDir_ = config.contentDir.empty() ? DefaultContentDir() : config.contentDir;
    if (!config.dataDir.empty()) device::SetDataFolder(config.dataDir);
    // The save folder must exist before any scene loads a record.
    SaveSystem::ResetSaveFolder();
    SaveSystem::Init();
    // The town's navigation mesh is built once per layout and loaded at later starts.
    nav::NavWorld::SetMeshCacheFolder(device::DataFolderUsable() ? device::DataFolder() + "/cache" : "");
    random::Seed(config.seed);
    // Every content read goes through the one reader, so a packaged build swaps only that; the
    // systems installed next already read through it (animator controllers).
    device::SetContentFolder(contentDir_);
    engine_ = std::make_unique<Engine>();
    InstallSystems();
    std::vector<std::string> scenes = device::Content().List("scenes");
    for (const std::string& file : scenes)
        if (file.ends_with(".json"))
            SceneFile::Register(*engine_, file.substr(0, file.size() - 5), "scenes/" + file);
    if (scenes.empty()) log::Error("Content folder '{}' has no scenes", contentDir_);
}

Game::~Game() = default;

void Game::InstallSystems() {
    Engine& e = *engine_;
    input::Install(e);
    physics::Install(e);
    nav::Install(e);
    anim::Install(e);
    tween::Install(e);
    layout::Install(e);
    ui::Install(e);
    ui::SetScreenSize(static_cast<float>(config_.width), static_cast<float>(config_.height));
    // The null device keeps the same audio state; a window moves it to the SDL
    // device once the window exists (so a run without a display opens no device).
    audio::Install(e, audio::Backend::Null);
    // Local stand-ins for ads, analytics, social, haptics and review (sdk::Services()).
    sdk::Install(e);
    anim::LoadControllerAssets(e, device::Content(), "animators");
    e.AddSystem(std::make_unique<PreferencesFlush>());
}

bool Game::ConfigureAds(std::string& error) {
    auto* system = engine_->GetSystem<sdk::ServicesSystem>();
    if (!system) return true;
    sdk::ServiceSet* services = &system->Services();
    sdk::AdsSettings settings;
    std::string file = config_.adsFile;
    std::error_code ec;
    if (file.empty() && fs::exists(device::DataFolder() + "/ads.json", ec)) file = device::DataFolder() + "/ads.json";
    if (!file.empty() && !sdk::ReadAdsSettings(file, settings, error)) {
        error = "ads settings " + error;
        return false;
    }
    if (config_.adLoadSeconds) settings.loadSeconds = static_cast<float>(*config_.adLoadSeconds);
    if (config_.adFailRate) settings.failRate = static_cast<float>(*config_.adFailRate);
    if (config_.offline) settings.online = false;
    services->adsSettings = settings;
    sdk::ApplyAdsSettings(settings, config_.seed, services->ads);
    return true;
}

bool Game::LoadScene(const std::string& name, std::string& error) {
    if (!engine_->HasScene(name)) {
        error = "no scene \"" + name + "\" in " + contentDir_ + "/scenes";
        return false;
    }
    return engine_->LoadSceneNow(name, &error);
}

ScenarioHooks Game::Hooks() {
    ScenarioHooks h;
    h.stick = [](float x, float y) { Input::Joystick().SetScripted(x, y); };
    h.release = [] { Input::Joystick().Release(); };
    h.tap = [](SceneObject& o, std::string& error) {
        auto* b = o.GetComponent<Button>();
        if (!b) {
            error = "\"" + o.GetTransform().Path() + "\" has no Button";
            return false;
        }
        if (!ui::Click(*b)) {
            error = "button \"" + o.GetTransform().Path() + "\" is not interactable or not active";
            return false;
        }
        return true;
    };
    h.player = [this]() -> SceneObject* {
        PlayerController* p = Manager::PlayerController();
        if (!p) p = engine_->FindObjectOfType<PlayerController>();
        return p ? &p->GetSceneObject() : nullptr;
    };
    h.key = [this](const std::string& name) { return PressKey(name); };
    h.screenshot = [this](const std::string& f, std::string& e) { return Screenshot(f, e); };
    return h;
}

bool Game::PressKey(const std::string& key) {
    // As the window routes them: the panel keys to the open panel, the rest to the hot keys.
    if (key == "Up" || key == "Down") return PanelMove(key == "Up" ? -1 : 1);
    if (key == "Return" || key == "Space") return PanelSubmit();
    if (key == "Escape") return PanelBack();
    return HotKey::Press(key) > 0;
}

bool Game::OpenSettings() {
    SceneObject* panel = engine_->FindIncludingInactive("SettingsPanel");
    if (!panel) return false;
    panel->SetActive(true);
    return true;
}

bool Game::PanelMove(int step) {
    NavigablePanel* p = NavigablePanel::Top();
    return p && p->Move(step);
}
bool Game::PanelSubmit() {
    NavigablePanel* p = NavigablePanel::Top();
    return p && p->Submit();
}
bool Game::PanelBack() {
    NavigablePanel* p = NavigablePanel::Top();
    return p && p->Back();
}

bool Game::Screenshot(const std::string& file, std::string& error) {
    render::FrameStats stats;
    bool ok = RenderOffscreenPng(*engine_, file, config_.width, config_.height, &error, &stats);
    if (ok) {
        lastDrawCalls_ = stats.drawCalls;
        lastTriangles_ = static_cast<int>(stats.triangles);
    }
    return ok;
}

}  // namespace gulch::app
