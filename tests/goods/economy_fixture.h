#pragma once
// The real town, headless, with a save folder of its own per test, driven as a
// player would (scenario runner: teleport, goto, step) and read back directly.
#include "app/game.h"
#include "frame/events.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/ui_manager.h"
#include "goods/unlockable.h"
#include "platform/core/log.h"
#include "platform/physics/collider_components.h"
#include "platform/ui/slider.h"
#include "platform/scene/engine.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace gulch::test {

class Economy : public ::testing::Test {
public:
    Economy() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two suites running at once (two build trees, an emulated run) out
        // of each other's folders.
        dataDir = std::filesystem::temp_directory_path() /
                  (std::string("gulch-test-goods-") + info->test_suite_name() + "-" + info->name() + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::remove_all(dataDir.string() + "-prefs");  // the preference store's sibling folder
        Start();
    }
    ~Economy() override {
        game.reset();
        std::filesystem::remove_all(dataDir);
        std::filesystem::remove_all(dataDir.string() + "-prefs");
    }
    // Starts the game (again): a new process reading what the last one saved.
    void Start() {
        game.reset();
        app::GameConfig c;
        c.dataDir = dataDir.string();
        game = std::make_unique<app::Game>(c);
        std::string error;
        ASSERT_TRUE(game->LoadScene("town", error)) << error;
        Frames(1);
        ui = Manager::UIManager();
        pools = Manager::PoolManager();
        player = Manager::PlayerController();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(pools, nullptr);
        ASSERT_NE(player, nullptr);
    }
    Engine& engine() { return game->GetEngine(); }
    app::ScenarioResult Run(const std::string& script) {
        out.str("");
        app::ScenarioRunner r(engine(), game->Hooks(), out);
        return r.RunText(script);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Step(1.f / 60);
    }
    void Seconds(float s) { Frames(int(std::lround(s * 60))); }
    // The game's save: every saving object hears the save-data channel.
    void Save() { engine().Assets().Load<VoidEvent>("SaveDataEvent")->Raise(); }
    template <typename T>
    T* Get(const std::string& path) {
        SceneObject* o = engine().FindIncludingInactive(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    CollectibleLayout* Pile(const std::string& name) { return Get<CollectibleLayout>("Town/Economy/" + name); }
    Unlockable* Pad(const std::string& name) { return Get<Unlockable>("Town/Economy/Pads/" + name); }
    int Count(CollectibleType k) { return ui->Count(IndexOf(k)); }
    void SetCount(CollectibleType k, int v) { ui->SetCount(IndexOf(k), v); }
    // Moves the player onto an object (height kept), as the runner's teleport does.
    void StandOn(const std::string& path) { ASSERT_EQ(Run("teleport " + path + "\nframes 2\n").exitCode, 0) << out.str(); }
    void Leave() {
        player->GetTransform().SetPosition({0, player->GetTransform().Position().y, 6});
        Frames(2);
    }
    // The bank keeps adding coins; tests of other piles switch it off.
    void StopBank() { engine().Find("Town/Economy/BankMachine")->SetActive(false); }
    // A pooled item of a kind worth `count`, put into the pile.
    void AddItems(CollectibleLayout& pile, int n, int count) {
        for (int i = 0; i < n; ++i) {
            auto* item = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[std::size_t(IndexOf(pile._CollectibleType))]));
            ASSERT_NE(item, nullptr);
            item->count = count;
            pile.AddItem(item);
        }
    }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Game> game;
    UIManager* ui = nullptr;
    PoolManager* pools = nullptr;
    PlayerController* player = nullptr;
    std::ostringstream out;
};

}  // namespace gulch::test
