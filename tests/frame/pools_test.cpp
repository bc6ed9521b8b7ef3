/*
 * Checks how PoolManager hands out, takes back and counts reusable objects. The fixture builds a
 * small game scene with one kind pooled under a byte key, one under its asset's name, and a pool
 * of shell particle systems. Token records the spawn and release calls it receives, so a test can
 * tell a reused object from a new one by its history. The usual path is a get from the manager,
 * then Release on the object, which sends it back through the manager to the pool it came from.
 */
#include "frame/constants.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch::test {

// A pooled kind that notes the pool's calls and hides itself when taken back.
class Token : public PooledObject {
    GULCH_OBJECT(Token, PooledObject)
public:
    // Tells Release which kind of pool the object came from. It is set on the template, and copies
    // must come out with the same value, since Release reads it on the copy.
    bool byName = true;
    std::vector<std::string> calls;
    void OnObjectSpawn() override { calls.push_back("spawn"); }
    void OnObjectRelease() override {
        calls.push_back("release");
        // Hiding is left to the object itself, so one whose release call never comes stays
        // visible. The stray release test relies on that.
        GetSceneObject().SetActive(false);
    }
    void Release() override {
        PoolManager* pools = PoolManager::Instance();
        if (byName) pools->ReturnToPoolByName(this);
        else pools->ReturnToPool(this);
    }
};
GULCH_DEFINE(Token) { t.Field("byName", &Token::byName); }

namespace {

class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives any engine, so a quit notice sent by an earlier test
        // would otherwise still be in force here.
        Singleton<>::Quitting = false;
        bullet = Kind("Bullet", false);
        coin = Kind("CoinItem", true);
        coin->template_->id = 7;
        auto* shellTemplate = engine.CreateTemplate("Shell")->AddComponent<ParticleSystem>();
        shellTemplate->preset = ParticleSystem::Preset::Shells;
        engine.RegisterScene("game", [this, shellTemplate](Engine& e, std::string&) {
            // The pool manager is placed under the object that carries Manager, because the
            // registry looks for it among its own children only.
            auto* root = e.CreateObject("Game");
            root->AddComponent<Manager>();
            auto* pools = e.CreateObject("Pools", &root->GetTransform())->AddComponent<PoolManager>();
            // These lists are filled inside the scene callback, so they are in place before the
            // creation steps run at the end of the load.
            pools->scriptablePooledObjects = {bullet};
            pools->scriptablePooledObjectsBySO = {coin};
            pools->bulletShellTemplate = shellTemplate;
            return true;
        });
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        pools = PoolManager::Instance();
        ASSERT_NE(pools, nullptr);
    }
    // Makes an asset together with the template it copies. For the name-keyed kind the asset's
    // name doubles as the pool's key.
    PooledObjectSO* Kind(const std::string& name, bool byName) {
        auto* so = engine.Assets().Create<PooledObjectSO>(name);
        auto* token = engine.CreateTemplate(name + "Template")->AddComponent<Token>();
        token->byName = byName;
        so->template_ = token;
        return so;
    }
    // Gives null for a null object as well as for one of another type, so a failed get shows up in
    // the callers' null checks.
    static Token* AsToken(PooledObject* o) { return dynamic_cast<Token*>(o); }

    Engine engine;
    PooledObjectSO* bullet = nullptr;
    PooledObjectSO* coin = nullptr;
    PoolManager* pools = nullptr;
};

TEST_F(Pools, ReleasedObjectsAreHandedOutAgain) {
    EXPECT_EQ(Manager::PoolManager(), pools);
    // Counted after the load, so the difference shows that copies are made on demand, one per get
    // that finds nothing free.
    std::size_t before = engine.ObjectCount();
    Token* first = AsToken(pools->GetFromPool(coin));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine.ObjectCount(), before + 1) << "exactly one object made";
    EXPECT_EQ(first->calls, (std::vector<std::string>{"spawn"}));
    first->Release();
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf());
    EXPECT_EQ(AsToken(pools->GetFromPool(coin)), first);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"spawn", "release", "spawn"}));
    EXPECT_EQ(engine.ObjectCount(), before + 1);

    // The first object is still out at this point, so the pool has to make another. CountAll
    // includes objects that are handed out.
    Token* second = AsToken(pools->GetFromPool(coin));
    EXPECT_NE(second, first) << "two gets without a release give two objects";
    EXPECT_EQ(pools->PoolOf("CoinItem")->CountAll(), 2u);
}

TEST_F(Pools, NameKeyedCopiesBearTheAssetName) {
    Token* t = AsToken(pools->GetFromPool(coin));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetSceneObject().GetName(), "CoinItem");
    EXPECT_EQ(t->id, 7) << "a name-keyed copy keeps its template's id";
    t->Release();
    EXPECT_EQ(pools->PoolOf("CoinItem")->CountInactive(), 1u);

    Token* b = AsToken(pools->GetFromPool(PoolTypes::Key_SimpleBullet));
    ASSERT_NE(b, nullptr);
    // A byte-keyed copy gets the pool's key as its id, while the name-keyed copy above keeps the 7
    // set on its template.
    EXPECT_EQ(b->id, PoolTypes::Key_SimpleBullet);
    b->Release();
    EXPECT_EQ(pools->PoolOf(PoolTypes::Key_SimpleBullet)->CountInactive(), 1u);
}

TEST_F(Pools, ByteKeyedPoolKeepsAtMostAThousandFreeObjects) {
    std::vector<Token*> out;
    // Holding every object before releasing any forces 1001 separate copies. Released in order,
    // the first 1000 fill the free list and the last one finds it full.
    for (int i = 0; i < 1001; ++i) out.push_back(AsToken(pools->GetFromPool(PoolTypes::Key_SimpleBullet)));
    for (Token* t : out) t->Release();
    const auto* pool = pools->PoolOf(PoolTypes::Key_SimpleBullet);
    EXPECT_EQ(pool->CountInactive(), 1000u);
    Token* dropped = out.back();
    EXPECT_FALSE(dropped->GetSceneObject().ActiveSelf()) << "dropped, but hidden like the others";
    // These gets empty the free list without making anything, so the total stays at 1001, still
    // including the dropped object. Only the next get creates a copy.
    for (int i = 0; i < 1000; ++i) EXPECT_NE(AsToken(pools->GetFromPool(PoolTypes::Key_SimpleBullet)), dropped);
    EXPECT_EQ(pool->CountAll(), 1001u);
    EXPECT_NE(AsToken(pools->GetFromPool(PoolTypes::Key_SimpleBullet)), dropped);
    EXPECT_EQ(pool->CountAll(), 1002u) << "the dropped one is never reused";
}

TEST_F(Pools, UnknownKindsGiveNothingAndStrayReleasesStayOut) {
    // No kind is registered under this key, and the asset below is in neither of the manager's
    // lists. Unknown kinds and empty references all give null.
    EXPECT_EQ(pools->GetFromPool(std::uint8_t{9}), nullptr);
    auto* stranger = engine.Assets().Create<PooledObjectSO>("Stranger");
    EXPECT_EQ(pools->GetFromPool(stranger), nullptr);
    EXPECT_EQ(pools->GetFromPool(Ref<PooledObjectSO>()), nullptr);

    Token* t = AsToken(pools->GetFromPool(coin));
    // The return by name looks up the pool through the object's current name, so renaming it cuts
    // the link to its pool.
    t->GetSceneObject().SetName("Renamed");
    t->Release();
    EXPECT_TRUE(t->GetSceneObject().ActiveSelf()) << "no pool by that name: left handed out and visible";
    EXPECT_EQ(t->calls.back(), "spawn");
}

TEST_F(Pools, ShellPoolHandsOutParticleEffectsShownAndHidesThemOnRelease) {
    // What a weapon does with a shell: get, play, stop, release.
    ParticleSystem* shell = pools->bulletShell.Get();
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(shell, pools->bulletShellTemplate.Get()) << "a copy, not the template";
    EXPECT_EQ(shell->preset, ParticleSystem::Preset::Shells);
    EXPECT_TRUE(shell->GetSceneObject().ActiveSelf());
    shell->Play();
    EXPECT_GT(shell->ParticleCount(), 0);
    shell->Stop();
    pools->bulletShell.Release(shell);
    EXPECT_FALSE(shell->GetSceneObject().ActiveSelf());
    // Coming out of the pool again, the shell must be made active, since its release has just
    // hidden it.
    EXPECT_EQ(pools->bulletShell.Get(), shell);
    EXPECT_TRUE(shell->GetSceneObject().ActiveSelf());
    EXPECT_NE(pools->bulletShell.Get(), shell) << "a second shell while the first is out";
    EXPECT_EQ(pools->bulletShell.CountAll(), 2u);
    EXPECT_EQ(pools->bulletShell.MaxSize(), 10000u);
    EXPECT_TRUE(pools->bulletShell.CollectionCheck());
}

TEST_F(Pools, FreeObjectsDestroyedMeanwhileAreNotHandedOut) {
    Token* t = AsToken(pools->GetFromPool(coin));
    t->Release();
    // The pool's free list still refers to this object when it dies. The next get has to pass over
    // the dead entry and make a new copy, whose history then holds a single spawn.
    engine.DestroyImmediate(&t->GetSceneObject());
    Token* fresh = AsToken(pools->GetFromPool(coin));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->calls, (std::vector<std::string>{"spawn"}));
}

}  // namespace
}  // namespace gulch::test
