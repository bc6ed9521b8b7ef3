/*
 * Fills a loaded town scene with synthetic load and keeps its walkers moving. The constructor
 * makes the navigation surface, trigger pads, item piles and walkers inside one engine batch, and
 * keeps a Ref to each walker's agent. Drive then uses those refs and a frame counter to hand out
 * new destinations. Placement and destinations draw from the same seeded generator, so the order
 * of creation and of Drive calls is part of what makes a run repeatable.
 */
#include "full_town.h"

#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_component.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gulch::bench {
namespace {
// The town's street area (its ground spans x -36..36, z -24..72).
constexpr float kMinX = -30.f, kMaxX = 30.f, kMinZ = -18.f, kMaxZ = 66.f;
const char* const kItems[] = {"item/wood", "item/apple", "item/dragonfruit", "item/stone", "item/hay", "item/coin"};
// The town's banks drop a coin a second into their piles until each is full, and nobody
// collects here: the coin pool, each pile's list and its layout's children grow to that peak
// once. Filled and emptied up front, as a long session's already are, so a measured frame
// takes coins and room it has and never makes them.
void WarmBankPiles(Engine& engine) {
    PoolManager* pools = Manager::PoolManager();
    if (!pools || pools->collectibleSO.empty()) return;
    std::vector<CollectibleLayout*> piles;
    // The walk includes inactive objects and only gathers the piles; filling waits until it has
    // ended, so no pile changes while components are being visited. A bank without a pile is
    // skipped.
    engine.ForEachComponent(true, [&](Component* c) {
        if (auto* bank = dynamic_cast<Bank*>(c))
            if (CollectibleLayout* pile = bank->_collectibleLayout.Get()) piles.push_back(pile);
        return true;
    });
    for (CollectibleLayout* pile : piles) {
        // Room is fixed before any coin goes in, because ItemCount grows during the fill. A pile
        // with a maximum of 50 holding 12 gets 38 coins, then gives up 38; one at or over its
        // maximum gives 0 and is left alone.
        const int room = std::max(0, pile->maxCollectibles - pile->ItemCount());
        for (int i = 0; i < room; ++i)
            if (auto* coin = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[0])))
                pile->AddItem(coin);
        for (int i = 0; i < room; ++i)
            if (Collectible* coin = pile->TakeLast()) coin->Release();
    }
}
}  // namespace

// Takes x in a statement of its own before z, at ground height. An added, dropped or reordered
// draw shifts every later point for the same seed.
Vec3 FullTown::RandomPoint() {
    std::uniform_real_distribution<float> x(kMinX, kMaxX), z(kMinZ, kMaxZ);
    float px = x(rng_);
    return {px, 0.f, z(rng_)};
}

FullTown::FullTown(Engine& engine, FullTownCounts counts, std::uint32_t seed) : counts_(counts), rng_(seed) {
    engine.BeginBatch();
    SceneObject* surface = engine.CreateObject("NavSurface");
    surface->AddComponent<NavMeshSurface>();

    const int triggerLayer = LayerMask::NameToLayer("Trigger");
    for (int i = 0; i < counts.pads; ++i) {
        SceneObject* pad = engine.CreateObject("Pad_" + std::to_string(i));
        pad->SetLayer(triggerLayer);
        pad->GetTransform().SetPosition(RandomPoint());
        auto* box = pad->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(3.f, 1.f, 3.f);
        // Half the box's height, so the trigger spans y 0 to 1 above the pad's origin.
        box->center = Vec3(0.f, 0.5f, 0.f);
    }

    const int itemLayer = LayerMask::NameToLayer("Collectible");
    for (int p = 0; p < counts.piles; ++p) {
        SceneObject* pile = engine.CreateObject("Pile_" + std::to_string(p));
        pile->GetTransform().SetPosition(RandomPoint());
        // Kinds repeat by pile index: pile 7 takes entry 1, item/apple.
        const char* model = kItems[p % std::size(kItems)];
        // Integer division gives the grid cell: item 37 lands at x 0.8 (column 2), y 0.3 (layer
        // 1), z 0.8 (row 2).
        for (int i = 0; i < counts.itemsPerPile; ++i) {
            SceneObject* item = engine.CreateObject("Item", &pile->GetTransform());
            item->SetLayer(itemLayer);
            // 5 x 5 a layer, as a pile grid stacks them.
            item->GetTransform().SetLocalPosition(Vec3(0.4f * (i % 5), 0.3f * (i / 25), 0.4f * (i / 5 % 5)));
            item->AddComponent<MeshRenderer>()->model = model;
        }
    }

    const int characterLayer = LayerMask::NameToLayer("Character");
    for (int i = 0; i < counts.walkers; ++i) {
        SceneObject* w = engine.CreateObject("Walker_" + std::to_string(i));
        w->SetLayer(characterLayer);
        w->GetTransform().SetPosition(RandomPoint());
        auto* capsule = w->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = Vec3(0.f, 0.9f, 0.f);
        auto* body = w->AddComponent<Rigidbody>();
        // A kinematic body is not pushed by forces or contacts, which leaves the walker's movement
        // to its agent.
        body->isKinematic = true;
        body->useGravity = false;
        body->freezeRotation = true;
        auto* agent = w->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->height = 1.8f;
        agent->speed = 3.f;
        agent->stoppingDistance = 0.3f;
        agent->obstacleAvoidanceType = counts.avoidance;
        w->AddComponent<Animator>()->controller = "customer";
        auto* look = w->AddComponent<CharacterRenderer>();
        look->kind = CharacterRenderer::Kind::Customer;
        look->variant = i;
        walkers_.emplace_back(agent);
    }
    engine.EndBatch();
}

void FullTown::WarmPools(Engine& engine) { WarmBankPiles(engine); }

void FullTown::Drive() {
    const int n = static_cast<int>(walkers_.size());
    for (int i = 0; i < n; ++i) {
        // Adding the index staggers the work: with 90 walkers and 30 frames, frame 0 picks walkers
        // 0, 30 and 60, and frame 1 picks 29, 59 and 89. The divisor must not be zero.
        if ((frame_ + i) % counts_.retargetFrames != 0) continue;
        // An agent that is gone is skipped without drawing a point.
        if (NavMeshAgent* a = walkers_[static_cast<std::size_t>(i)].Get()) a->SetDestination(RandomPoint());
    }
    ++frame_;
}

}  // namespace gulch::bench
