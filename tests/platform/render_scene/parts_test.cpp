/*
 * Checks the pieces that feed the scene renderer without drawing a frame: mesh lookup, bounds,
 * pose choice, character meshes, material values, trail points, sprites and menu layout. Tests
 * call static functions or set up a few components and read the results back, so no graphics
 * context is needed. The model catalogue is shared by the whole process, and its meshes outlast a
 * single test. Where a warning is expected, log capture begins before the call that causes it.
 */
#include "platform/core/log.h"
#include "platform/render/art/rig.h"
#include "platform/render/scene/builtin_sprites.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/model_catalogue.h"
#include "platform/render/scene/trail_renderer.h"
#include "platform/scene/engine.h"

#if __has_include("platform/render/window/pause_menu.h")
#include "platform/render/window/pause_menu.h"
// Defined only where the pause menu header is found at compile time, so the remaining tests still
// build without the window module.
#define GULCH_TEST_HAS_WINDOW 1
#endif

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

TEST(ModelCatalogue, EveryKeyBuildsAMeshAndVariantsDiffer) {
    auto& cat = ModelCatalogue::Shared();
    for (std::string_view key : ModelCatalogue::Keys()) {
        const render::MeshData* m = cat.Find(key);
        // An assertion rather than an expectation, because the next check dereferences the
        // pointer.
        ASSERT_NE(m, nullptr) << key;
        EXPECT_FALSE(m->indices.empty()) << key;
        // Equal pointers, not merely equal contents, show that the second lookup returned the
        // stored mesh.
        EXPECT_EQ(cat.Find(key), m) << "built once: " << key;
    }
    // The number after the colon picks a variant. Different vertex counts are enough to prove that
    // the two meshes are not the same.
    EXPECT_NE(cat.Find("prop/rock:1")->vertices.size(), cat.Find("prop/rock")->vertices.size());
    // Parts of a tree share the whole tree's space: slices stack upwards.
    EXPECT_GT(cat.Find("prop/tree_slice:2")->bounds.center.y, cat.Find("prop/tree_slice:0")->bounds.center.y);
}

TEST(ModelCatalogue, BadKeysGiveNothingAndWarnOnce) {
    LogCapture log;
    auto& cat = ModelCatalogue::Shared();
    // The keys fail in different ways: an unknown name, a variant that is not a number, a negative
    // variant, an empty key, and a colon with nothing after it.
    for (const char* key : {"building/castle", "prop/rock:x", "prop/rock:-1", "", "ground:"}) {
        EXPECT_EQ(cat.Find(key), nullptr) << key;
        EXPECT_FALSE(ModelCatalogue::IsKnown(key)) << key;
    }
    // The loop has already looked this key up, so a further lookup must not add a second warning.
    cat.Find("building/castle");
    EXPECT_EQ(log.Count("building/castle"), 1);
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    Engine engine;
    auto* o = engine.CreateObject("box");
    auto* r = o->AddComponent<MeshRenderer>();
    r->model = "primitive/box";
    o->GetTransform().SetPosition({5, 1, 0});
    o->GetTransform().SetLocalScale({2, 1, 1});
    // The box is first stretched to 2 along x, then turned 90° about y, so its long side ends up
    // along z. The half extents become 0.5 in x and 1.0 in z.
    o->GetTransform().SetEulerAngles({0, 90, 0});
    Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 5.f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    // The bounds follow the model field when it changes: an unknown key gives zero extents, not
    // those of the earlier box.
    r->model = "nothing";
    EXPECT_EQ(r->WorldBounds().extents, Vec3(0));
}

TEST(CharacterRenderer, AnimatorStatesMapToRigPoses) {
    using P = art::PoseState;
    // The inputs are the animator's state name, its movement value, whether the figure is cutting
    // and whether it is a horse.
    struct Case { const char* state; float movement; bool cutting; bool horse; P expected; };
    // Movement chooses between Idle and Walk by its value. Cutting turns a standing figure to Cut,
    // but at movement 0.9 walking wins. Unknown and empty names fall back to Idle, and the horse
    // flag selects horse poses for Run and Eat while Idle stays the same.
    const Case cases[] = {
        {"Movement", 0.f, false, false, P::Idle},   {"Movement", 0.8f, false, false, P::Walk},
        {"Idle", 0.f, false, false, P::Idle},       {"Walk", 0.f, false, false, P::Walk},
        {"Tree", 0.f, false, false, P::Cut},        {"BerryRest", 0.f, false, false, P::Cut},
        {"HayFarm", 0.f, false, false, P::Cut},     {"Movement", 0.f, true, false, P::Cut},
        {"Movement", 0.9f, true, false, P::Walk},   {"Shoot", 0.f, false, false, P::Shoot},
        {"Death3", 0.f, false, false, P::Death3},   {"Wave", 0.f, false, false, P::Wave},
        {"Mystery", 0.f, false, false, P::Idle},    {"", 0.f, false, false, P::Idle},
        {"Run", 0.f, false, true, P::HorseRun},     {"Eat", 0.f, false, true, P::HorseEat},
        {"Idle", 0.f, false, true, P::Idle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterRenderer::PoseStateFor(c.state, c.movement, c.cutting, c.horse), c.expected)
            << c.state << " movement " << c.movement << " cutting " << c.cutting;
    // A rider sits whether its animator stands or walks, shoots from the saddle and still dies.
    const Case seated[] = {
        {"Movement", 0.f, false, false, P::Sit}, {"Movement", 0.9f, false, false, P::Sit},
        {"Shoot", 0.f, false, false, P::SitShoot}, {"Death2", 0.f, false, false, P::Death2},
    };
    // The final argument seats the figure. Movement then gives Sit at both 0 and 0.9, and Shoot
    // becomes SitShoot, but Death2 is left as it is.
    for (const Case& c : seated)
        EXPECT_EQ(CharacterRenderer::PoseStateFor(c.state, c.movement, c.cutting, c.horse, true), c.expected)
            << "seated " << c.state << " movement " << c.movement;
}

TEST(CharacterRenderer, LookMeshesCarryHatsAndToolsOnTheirBones) {
    using C = CharacterRenderer;
    // A vertex stores its bone index plus one, which leaves 0 to mean no bone; the enum value is
    // shifted by one before comparing.
    auto onBone = [](const render::MeshData& m, art::HumanBone b) {
        int n = 0;
        for (const auto& v : m.vertices) n += v.bone == static_cast<int>(b) + 1;
        return n;
    };
    const auto plain = BuildCharacterMesh({C::Kind::Player});
    const auto bare = BuildCharacterMesh({C::Kind::Player, 0, C::Hat::None});
    // The hat has to be spelled out as Auto to reach the tool field after it, so this look differs
    // from the plain one only by the axe.
    const auto axe = BuildCharacterMesh({C::Kind::Player, 0, C::Hat::Auto, C::Tool::Axe});
    EXPECT_GT(onBone(plain, art::HumanBone::HeadTop), 0);
    // With the hat gone nothing may remain on HeadTop, so the vertices counted there for the plain
    // look are the hat's alone. HandR works the same way for tools.
    EXPECT_EQ(onBone(bare, art::HumanBone::HeadTop), 0);
    EXPECT_EQ(onBone(plain, art::HumanBone::HandR), 0);
    EXPECT_GT(onBone(axe, art::HumanBone::HandR), 0);
    for (const auto& v : plain.vertices) EXPECT_NE(v.bone, 0) << "every vertex follows a bone";

    // Looks that draw differently have different cache codes.
    EXPECT_NE((C::Look{C::Kind::Customer, 1}).Code(), (C::Look{C::Kind::Customer, 2}).Code());
    // Only the gun differs between these two looks, so the code has to take that field into
    // account too.
    EXPECT_NE((C::Look{C::Kind::Player, 0, C::Hat::Auto, C::Tool::None, C::Gun::Revolver}).Code(),
              (C::Look{C::Kind::Player, 0, C::Hat::Auto, C::Tool::None, C::Gun::Shotgun}).Code());
}

TEST(Material, PropertiesBecomeInstanceValues) {
    LogCapture log;
    Material m;
    EXPECT_FALSE(m.Changed());
    m.SetColor("_EmissionColor", Color(1, 1, 1, 1));
    m.SetFloat("_Saturation", 0.25f);
    m.SetColor("_Color", Color(1, 0.5f, 1, 0.5f));
    m.EnableKeyword("_MK_EMISSION");
    m.SetFloat("_Glossiness", 3.f);
    // A second write with another value must not log again, so code that sets the property every
    // frame cannot flood the log.
    m.SetFloat("_Glossiness", 4.f);
    EXPECT_TRUE(m.Changed());
    EXPECT_TRUE(m.IsKeywordEnabled("_MK_EMISSION"));
    EXPECT_EQ(log.Count("_Glossiness"), 1);

    // The colour passed in is multiplied channel by channel with _Color: (0.5, 1, 1, 1) times (1,
    // 0.5, 1, 0.5) gives (0.5, 0.5, 1, 0.5).
    render::InstanceParams p = m.Params(Color(0.5f, 1, 1, 1));
    EXPECT_EQ(p.tint, Color(0.5f, 0.5f, 1, 0.5f));
    EXPECT_EQ(p.emission.r, 1.f);
    EXPECT_FLOAT_EQ(p.saturation, 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Saturation"), 0.25f);
}

TEST(TrailRenderer, RecordsSpacedPointsAndForgetsOldOnes) {
    Engine engine;
    auto* o = engine.CreateObject("bullet");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    float t = 0;
    // Time is handed to Record directly, so the trail advances without engine steps. The last
    // record is at about 0.9 s with the object at x = 1.8.
    for (int i = 0; i < 10; ++i, t += 0.1f) {
        o->GetTransform().SetPosition({i * 0.2f, 0, 0});
        trail->Record(t);
    }
    // Moves of 0.2 m: a new point every third record, the head following in between;
    // only points of the last 0.5 s are kept.
    ASSERT_GT(trail->PointCount(), 1);
    EXPECT_LE(trail->PointCount(), 4);
    // The newest point sits exactly on the object, even when it has moved less than
    // minVertexDistance since the last fixed point.
    EXPECT_EQ(trail->PointAt(trail->PointCount() - 1).position, o->GetTransform().Position());
    // The loop adds 0.1 once more after the last record, so that is taken off first: 1.0 - 0.1 -
    // 0.5 puts the oldest allowed point at 0.4 s. The small margin covers rounding in the repeated
    // addition.
    EXPECT_GE(trail->PointAt(0).time, t - 0.1f - 0.5f - 1e-4f);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0);

    // A long flight wraps the ring without losing the newest point.
    trail->time = 100.f;
    // With no minimum distance each record adds a point, and the long time keeps age from removing
    // any, so only the ring's capacity limits the count.
    trail->minVertexDistance = 0.f;
    for (int i = 0; i < TrailRenderer::kMaxPoints * 2; ++i) {
        o->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        trail->Record(static_cast<float>(i) * 0.01f);
    }
    EXPECT_EQ(trail->PointCount(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(trail->PointAt(TrailRenderer::kMaxPoints - 1).position.x, TrailRenderer::kMaxPoints * 2 - 1);
    // With N as the capacity, x runs from 0 to 2N - 1 and the last N points are kept, so index 0
    // holds x = N and the last index holds 2N - 1.
    EXPECT_EQ(trail->PointAt(0).position.x, TrailRenderer::kMaxPoints);
}

TEST(BuiltinSprites, EveryNameIsDrawnWithShapeAndTransparency) {
    for (std::string_view name : BuiltinSpriteNames()) {
        auto px = DrawBuiltinSprite(name, 32);
        ASSERT_EQ(px.size(), 32u * 32u) << name;
        // Alpha is counted in two bands, above 200 and below 20, so the soft pixels of a smoothed
        // edge count as neither. The threshold of 32 equals one row of the picture.
        int opaque = 0, clear = 0;
        for (Color32 c : px) {
            opaque += c.a > 200;
            clear += c.a < 20;
        }
        EXPECT_GT(opaque, 32) << name;
        if (name != "white") {
            EXPECT_GT(clear, 32) << name;
        }
    }
    // An unknown name gives an empty vector, which callers can tell apart from a drawn picture.
    EXPECT_TRUE(DrawBuiltinSprite("no_such_sprite", 32).empty());
}

#ifdef GULCH_TEST_HAS_WINDOW
TEST(PauseMenu, ButtonsHitWhereTheyAreDrawnAndSelectionWraps) {
    using window::PauseMenu;
    const Vec2 size{540, 960};
    auto rects = PauseMenu::Layout(size);
    const PauseMenu::Action expected[] = {PauseMenu::Action::Resume, PauseMenu::Action::Settings,
                                          PauseMenu::Action::Quit};
    for (int i = 0; i < PauseMenu::kButtons; ++i) {
        const render::Rect& r = rects[static_cast<std::size_t>(i)];
        // Layout and HitTest get the same screen size, and each button is pressed at its centre,
        // so drawing and hit testing cannot drift apart unnoticed.
        EXPECT_EQ(PauseMenu::HitTest(size, {r.x + r.w / 2, r.y + r.h / 2}), expected[i]);
        if (i > 0) {
            // A later button has a smaller y, so y grows upwards here and the first button is the
            // top one.
            EXPECT_LT(r.y, rects[static_cast<std::size_t>(i - 1)].y) << "listed top to bottom";
        }
    }
    EXPECT_EQ(PauseMenu::HitTest(size, {5, 5}), PauseMenu::Action::None);

    PauseMenu menu;
    menu.Open();
    EXPECT_EQ(menu.Selected(), PauseMenu::Action::Resume);
    // One step back from the first entry wraps to the last.
    menu.MoveSelection(-1);
    EXPECT_EQ(menu.Selected(), PauseMenu::Action::Quit);
    // Two steps on from Quit, at index 2, make 4, which wraps over three buttons to index 1,
    // Settings.
    menu.MoveSelection(2);
    EXPECT_EQ(menu.Selected(), PauseMenu::Action::Settings);
}
#endif

}  // namespace
}  // namespace gulch::test
