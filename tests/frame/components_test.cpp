// Extentions over engine components: audio sources, particle systems, and the
// bounds of renderers and colliders.
#include "frame/extentions.h"
#include "platform/audio/audio_scene_system.h"
#include "platform/physics/collider_components.h"
#include "platform/physics/physics_system.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

// Compares whole corners by distance, so a single tolerance of 1e-4 covers all three axes. The
// printed coordinates are there because the distance alone would not show which axis is off.
void ExpectBox(const Bounds& box, Vec3 min, Vec3 max) {
    EXPECT_NEAR(glm::distance(box.Min(), min), 0.f, 1e-4f) << "min " << box.Min().x << " " << box.Min().y << " "
                                                            << box.Min().z;
    EXPECT_NEAR(glm::distance(box.Max(), max), 0.f, 1e-4f) << "max " << box.Max().x << " " << box.Max().y << " "
                                                            << box.Max().z;
}

// A null parent gives a root object, whose local position is also its world position. The position
// is set after parenting, so it is read in the parent's space: a child at (0, 2, 0) under a body
// scaled by 2 sits 4 units above it.
SceneObject* Child(Engine& e, const char* name, SceneObject* parent, Vec3 localPosition) {
    SceneObject* o = e.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->GetTransform().SetLocalPosition(localPosition);
    return o;
}

TEST(ExtentionsBounds, MeshBoxInTheRootsOwnSpaceCountsEveryDescendantAndTheOrigin) {
    Engine engine;
    // Turning and moving the root changes nothing: the box is in its local space.
    SceneObject* root = Child(engine, "root", nullptr, Vec3(10, 0, 0));
    root->GetTransform().SetRotation(QuatFromEuler(Vec3(0, 90, 0)));
    SceneObject* body = Child(engine, "body", root, Vec3(2, 0, 0));
    body->GetTransform().SetLocalScale(Vec3(2.f));
    body->AddComponent<MeshRenderer>()->model = "primitive/box";
    SceneObject* hat = Child(engine, "hat", body, Vec3(0, 2, 0));
    hat->AddComponent<MeshRenderer>()->model = "primitive/box";
    hat->SetActive(false);  // hidden meshes still count

    // body: (1,-1,-1)..(3,1,1); hat, through body's scale: (1,3,-1)..(3,5,1); plus the origin.
    ExpectBox(Extentions::GetBounds(*root), Vec3(0, -1, -1), Vec3(3, 5, 1));

    // With no mesh below it, the box shrinks to the origin of the object's own space. The world
    // position (5, 5, 5) must not show up in the result.
    SceneObject* bare = engine.CreateObject("bare");
    bare->GetTransform().SetPosition(Vec3(5, 5, 5));
    ExpectBox(Extentions::GetBounds(*bare), Vec3(0.f), Vec3(0.f));
}

TEST(ExtentionsBounds, WorldBoxOfRenderersElseCollidersGrownByExpand) {
    Engine engine;
    physics::Install(engine);
    SceneObject* root = Child(engine, "root", nullptr, Vec3(0.f));
    // A plain behaviour serves as the handle here, because the overloads taking a component or a
    // transform measure in world space, while the one taking a scene object measures in local
    // space.
    auto* anchor = root->AddComponent<Behaviour>();
    Child(engine, "cart", root, Vec3(4, 0, 0))->AddComponent<MeshRenderer>()->model = "primitive/box";
    // The collider's size is its full edge, so the crate spans z from 3 to 5 and y from -1 to 1.
    // It supplies those limits of the expected box, since no renderer reaches that far.
    Child(engine, "crate", root, Vec3(0, 0, 4))->AddComponent<BoxCollider>()->size = Vec3(2.f);
    // A renderer hides its object's collider from the box.
    SceneObject* both = Child(engine, "both", root, Vec3(-4, 0, 0));
    both->AddComponent<MeshRenderer>()->model = "primitive/box";
    // If this collider counted, the box would run from -9 to 1 on x and from -5 to 5 on y, well
    // outside the expected limits.
    both->AddComponent<BoxCollider>()->size = Vec3(10.f);
    // Counting the inactive object would pull the lower z limit to -20.5 and would also shift the
    // average position the box starts from.
    SceneObject* hidden = Child(engine, "hidden", root, Vec3(0, 0, -20));
    hidden->AddComponent<MeshRenderer>()->model = "primitive/box";
    hidden->SetActive(false);

    // Starts at the average of the four active positions, (0, 0, 1).
    ExpectBox(Extentions::GetBounds(*anchor, 0.f), Vec3(-4.5f, -1, -0.5f), Vec3(4.5f, 1, 5));
    // The expansion is added to the full size, so each side moves by half of it: 2 takes the x
    // limits from 4.5 to 5.5.
    ExpectBox(Extentions::GetBounds(*anchor, 2.f), Vec3(-5.5f, -2, -1.5f), Vec3(5.5f, 2, 6));

    SceneObject* empty = Child(engine, "empty", nullptr, Vec3(0.f));
    Child(engine, "far", empty, Vec3(2, 0, 0));
    // With neither renderers nor colliders, only the average of the two positions remains, (1, 0,
    // 0). An expansion of 1 then gives half a unit to each side.
    ExpectBox(Extentions::GetBounds(empty->GetTransform(), 1.f), Vec3(0.5f, -0.5f, -0.5f), Vec3(1.5f, 0.5f, 0.5f));
}

TEST(ExtentionsEffects, PlayIfNotPlayingNeverRestartsASoundingClip) {
    Engine engine;
    audio::Install(engine);
    auto* source = engine.CreateObject("music")->AddComponent<AudioSource>();
    source->clip = engine.Assets().Load<AudioClip>("BG");
    ASSERT_TRUE(source->clip);
    Extentions::PlayIfNotPlaying(nullptr);
    Extentions::PlayIfNotPlaying(source);
    EXPECT_TRUE(source->IsPlaying());
    // Half a second of steps moves the playback time off zero. Without that, the later comparison
    // would also hold for a clip that had been restarted.
    for (int i = 0; i < 30; ++i) engine.Step(1.f / 60);
    float played = source->time();
    ASSERT_GT(played, 0.f);
    Extentions::PlayIfNotPlaying(source);
    EXPECT_GE(source->time(), played) << "not started again from the beginning";
    // A stopped source counts as not playing, so the next call has to start it again.
    source->Stop();
    Extentions::PlayIfNotPlaying(source);
    EXPECT_TRUE(source->IsPlaying());
}

TEST(ExtentionsEffects, StoppingEmissionKeepsParticlesAndClearingRemovesThem) {
    struct Case {
        const char* name;
        // Both operations share this signature, which lets one table drive them. The expected
        // flags after it describe the state right after the call, with no step in between.
        void (*op)(ParticleSystem*, bool);
        bool withChildren;
        bool childEmitting, parentHasParticles, childHasParticles;
    };
    const Case cases[] = {
        {"StopEmission alone", &Extentions::StopEmission, false, true, true, true},
        {"StopEmission with children", &Extentions::StopEmission, true, false, true, true},
        {"StopAndClear alone", &Extentions::StopAndClear, false, true, false, true},
        {"StopAndClear with children", &Extentions::StopAndClear, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine, so particles and emission state from one operation can't
        // leak into the next.
        Engine engine;
        auto* parent = engine.CreateObject("smoke")->AddComponent<ParticleSystem>();
        auto* child = engine.CreateObject("sparks", &parent->GetTransform())->AddComponent<ParticleSystem>();
        for (ParticleSystem* p : {parent, child}) {
            p->looping = true;
            p->rate = 30;
            // The lifetime is far longer than the simulated tenth of a second, so no particle dies
            // of age. An empty system at the end can only be the work of the operation.
            p->lifetime = 5;
        }
        // Passing true starts the child as well. At 30 particles a second, 0.1 seconds is time for
        // about three in each system.
        parent->Play(true);
        engine.Step(0.1f);
        c.op(parent, c.withChildren);
        EXPECT_FALSE(parent->IsPlaying()) << c.name;
        EXPECT_EQ(child->IsPlaying(), c.childEmitting) << c.name;
        EXPECT_EQ(parent->ParticleCount() > 0, c.parentHasParticles) << c.name;
        EXPECT_EQ(child->ParticleCount() > 0, c.childHasParticles) << c.name;
    }
    // Both operations must accept a null system and simply return.
    Extentions::StopEmission(nullptr, true);
    Extentions::StopAndClear(nullptr, true);
}

}  // namespace
}  // namespace gulch::test
