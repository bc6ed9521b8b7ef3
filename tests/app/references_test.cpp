// References set by a scenario and references in a scene file go through one resolver: the
// same text is accepted or refused alike, with the same message. The probe scene names its
// object "Player" so that a path means the same object to both.
#include "app/game.h"
#include "commerce/shop.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/ui_manager.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gulch::app {
namespace {

TEST(References, RunnerAndSceneFileCheckTheTypeAlike) {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-references").string();
    Game game(c);
    std::string error;
    ASSERT_TRUE(game.LoadScene("town", error)) << error;
    struct Case {
        const char* value;
        const char* expect;  // empty: accepted
    } cases[] = {
        {R"("@PlayerSpeed")", ""},
        {"null", ""},
        {R"("@BG")", "asset \"BG\" is a AudioClip, expected FloatVariable"},
        {R"("@Nothing")", "unknown asset \"Nothing\""},
        {R"("Town/Nowhere")", "missing reference: no object at \"Town/Nowhere\""},
        {R"("Player")", "\"Player\" has no FloatVariable"},
        {"3", "expected a reference to FloatVariable"},
    };
    for (const Case& k : cases) {
        std::ostringstream out;
        ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
        auto r = runner.RunText(std::string("set Player#PlayerController.moveSpeed.variable ") + k.value + "\n");
        std::string scene = std::string(R"({"objects": [{"name": "Player", "components": [)"
                                        R"({"type": "PlayerController", "moveSpeed": {"variable": )") +
                            k.value + "}}]}]}";
        std::string sceneError;
        bool staged = SceneFile::StageText(game.GetEngine(), "probe.json", scene, sceneError) != nullptr;
        if (!*k.expect) {
            EXPECT_EQ(r.exitCode, 0) << k.value << ": " << r.message;
            EXPECT_TRUE(staged) << k.value << ": " << sceneError;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << k.value;
        EXPECT_NE(r.message.find(k.expect), std::string::npos) << k.value << " -> " << r.message;
        EXPECT_FALSE(staged) << k.value;
        EXPECT_NE(sceneError.find(k.expect), std::string::npos) << k.value << " -> " << sceneError;
    }
    // The refused values left the player's speed on its variable.
    std::ostringstream out;
    ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
    auto r = runner.RunText("set Player#PlayerController.moveSpeed.variable \"@PlayerSpeed\"\nset Player#PlayerController.moveSpeed.variable \"@BG\"\n");
    EXPECT_EQ(r.exitCode, 1);
    r = runner.RunText("get Player#PlayerController.moveSpeed.variable\n");
    EXPECT_NE(out.str().find("@PlayerSpeed"), std::string::npos) << out.str();
}

// `set` on one field inside a list element writes the list back whole: the
// references beside it (a component, items that are same-named siblings) keep
// their targets, and a reference given by path still goes through the resolver.
TEST(References, SettingAFieldInsideAListElementKeepsTheReferencesBesideIt) {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-references-nested").string();
    std::filesystem::remove_all(c.dataDir);
    Game game(c);
    std::string error;
    ASSERT_TRUE(game.LoadScene("town", error)) << error;
    const std::string path = "Town/Economy/Pads/Pad_FruitStand/FruitStand";
    game.GetEngine().FindIncludingInactive(path)->SetActive(true);
    game.GetEngine().Step(1.f / 60);
    Shop* shop = game.GetEngine().Find(path)->GetComponent<Shop>();
    ShopItem* stand0 = &shop->_ShopItems[0];
    PoolManager* pools = Manager::PoolManager();
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[2]));
        ASSERT_NE(item, nullptr);
        item->GetTransform().SetParent(stand0->_layoutBase.Get(), false);
        stand0->_Collectibles.push_back(item);
    }
    ASSERT_TRUE(stand0->_CollectibleUI);
    const ShopItem before = *stand0;
    // The list is read back whole: look the stand up again after each set.
    auto stand = [&]() -> ShopItem& { return shop->_ShopItems[0]; };

    std::ostringstream out;
    ScenarioRunner runner(game.GetEngine(), game.Hooks(), out);
    auto r = runner.RunText("set " + path + "#Shop._ShopItems[0].itemPrice 7\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(stand().itemPrice, 7);
    EXPECT_EQ(stand()._CollectibleUI.Id(), before._CollectibleUI.Id());
    EXPECT_EQ(stand()._layoutBase.Id(), before._layoutBase.Id());
    ASSERT_EQ(stand()._Collectibles.size(), before._Collectibles.size());
    for (std::size_t i = 0; i < before._Collectibles.size(); ++i)
        EXPECT_EQ(stand()._Collectibles[i].Id(), before._Collectibles[i].Id()) << i;

    r = runner.RunText("set " + path + "#Shop._ShopItems[0]._layoutBase \"" + path + "/Stand_0\"\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(stand()._layoutBase.Get(), &game.GetEngine().Find(path + "/Stand_0")->GetTransform());
    r = runner.RunText("set " + path + "#Shop._ShopItems[0]._layoutBase \"Town/Nowhere\"\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("missing reference: no object at \"Town/Nowhere\""), std::string::npos) << r.message;
    EXPECT_EQ(stand()._layoutBase.Get(), &game.GetEngine().Find(path + "/Stand_0")->GetTransform());
    std::filesystem::remove_all(c.dataDir);
}

}  // namespace
}  // namespace gulch::app
