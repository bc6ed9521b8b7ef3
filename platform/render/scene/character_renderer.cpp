/*
 * Turns a character's animator state into a procedural pose and its settings into a mesh.
 * UpdatePose samples the animator, maps state name, movement and flags to an art pose state, and
 * computes the skeleton pose with its timing. CurrentLook reduces the settings to what is visible,
 * Look::Code packs that into one number, and BuildCharacterMesh builds the matching mesh.
 * CurrentLook reads the pose state that UpdatePose stored, so UpdatePose has to run first for tool
 * and gun to match the pose.
 */
#include "platform/render/scene/character_renderer.h"

#include "platform/anim/animator.h"
#include "platform/render/art/characters.h"
#include "platform/render/art/gear.h"
#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"
#include "platform/scene/scene_object.h"

namespace gulch {

GULCH_DEFINE(CharacterRenderer) {
    t.Field("kind", &CharacterRenderer::kind);
    t.Field("variant", &CharacterRenderer::variant);
    t.Field("hat", &CharacterRenderer::hat);
    t.Field("tool", &CharacterRenderer::tool);
    t.Field("gun", &CharacterRenderer::gun);
    t.Field("seated", &CharacterRenderer::seated);
}

namespace {

// Movement must be above this to count as walking; exactly 0.05 still stands.
constexpr float kWalkThreshold = 0.05f;
// Clip lengths the procedural poses are timed against, in seconds.
constexpr float kCutSeconds = 0.9f;
constexpr float kShootSeconds = 0.6f;
constexpr float kDeathSeconds = 1.0f;
constexpr float kWaveSeconds = 1.2f;

const std::int32_t kMovementId = NameHash("Movement");
const std::int32_t kCuttingId = NameHash("Cutting");

// What the renderer needs from the animator component.
struct AnimatorSample {
    // A view, not a copy; UpdatePose copies the text into state_ to compare against on its next
    // call.
    std::string_view state;
    float normalizedTime = -1;  // < 0: no clip time known (no controller bound)
    float movement = 0;
    bool cutting = false;
};

// With readCutting false, or an animator that lacks the parameter, `cutting` stays false.
AnimatorSample Sample(const Animator& animator, bool readCutting) {
    AnimatorSample s;
    const anim::AnimatorPose pose = animator.Pose();
    if (pose.current.valid()) {
        s.state = pose.current.name;
        s.normalizedTime = pose.current.normalizedTime;
    } else {
        // Unbound animators keep a played state name but no clip time.
        s.state = animator.CurrentState();
    }
    s.movement = animator.GetFloat(kMovementId);
    if (readCutting && animator.HasParameter(kCuttingId)) s.cutting = animator.GetBool(kCuttingId);
    return s;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Turns elapsed seconds into clip time when the animator gives none. States without a length of
// their own count as one second.
float ClipSeconds(art::PoseState s) {
    switch (s) {
        case art::PoseState::Cut: return kCutSeconds;
        case art::PoseState::Shoot:
        case art::PoseState::SitShoot: return kShootSeconds;
        case art::PoseState::Death1:
        case art::PoseState::Death2:
        case art::PoseState::Death3:
        case art::PoseState::Death4: return kDeathSeconds;
        case art::PoseState::Wave: return kWaveSeconds;
        default: return 1.f;
    }
}

bool IsDeath(art::PoseState s) {
    return s == art::PoseState::Death1 || s == art::PoseState::Death2 || s == art::PoseState::Death3 ||
           s == art::PoseState::Death4;
}

// Kinds without a case become Player. Horses would too, but BuildCharacterMesh sends them to
// BuildHorse instead.
art::CharacterKind ArtKind(CharacterRenderer::Kind k) {
    switch (k) {
        case CharacterRenderer::Kind::Customer: return art::CharacterKind::Customer;
        case CharacterRenderer::Kind::Helper: return art::CharacterKind::Helper;
        case CharacterRenderer::Kind::Worker: return art::CharacterKind::Worker;
        case CharacterRenderer::Kind::Enemy: return art::CharacterKind::Enemy;
        case CharacterRenderer::Kind::Sheriff: return art::CharacterKind::Sheriff;
        default: return art::CharacterKind::Player;
    }
}

// SetBone is given the enum's value plus one, while a part's `bone` is compared with the plain
// value.
int BoneField(art::HumanBone b) { return static_cast<int>(b) + 1; }

}  // namespace

std::uint32_t CharacterRenderer::Look::Code() const {
    // Layout from the top: four bits each for kind, hat, tool and gun, then 16 for the variant.
    // Kind 1, hat 2, tool 0, gun 3, variant 5 give 0x12030005. Codes stay distinct while each enum
    // is below 16 and the variant below 65536; negative variants become 0.
    const auto v = static_cast<std::uint32_t>(variant < 0 ? 0 : variant) & 0xFFFFu;
    return (static_cast<std::uint32_t>(kind) << 28) | (static_cast<std::uint32_t>(hat) << 24) |
           (static_cast<std::uint32_t>(tool) << 20) | (static_cast<std::uint32_t>(gun) << 16) | v;
}

// Picks the pose in order of priority: seated, horse, exact state names, the cutting flag, then
// movement.
art::PoseState CharacterRenderer::PoseStateFor(std::string_view s, float movement, bool cutting, bool horse,
                                               bool seated) {
    using P = art::PoseState;
    if (seated && !horse) {
        // Works out the standing pose first by calling itself once with `seated` off, then swaps
        // it for a sitting one. Deaths pass through unchanged, so a seated character can still
        // fall.
        const P standing = PoseStateFor(s, movement, cutting, false, false);
        if (standing == P::Shoot) return P::SitShoot;
        if (standing == P::Idle || standing == P::Walk || standing == P::Cut || standing == P::Wave) return P::Sit;
        return standing;
    }
    if (horse) {
        // Horse states match on part of the name, and any other name falls back to movement.
        if (Contains(s, "Run")) return P::HorseRun;
        if (Contains(s, "Eat")) return P::HorseEat;
        return movement > kWalkThreshold ? P::Walk : P::Idle;
    }
    if (s == "Death1") return P::Death1;
    if (s == "Death2") return P::Death2;
    if (s == "Death3") return P::Death3;
    if (s == "Death4") return P::Death4;
    if (s == "Shoot") return P::Shoot;
    if (s == "Wave") return P::Wave;
    if (s == "Sit") return P::Sit;
    if (Contains(s, "Tree") || Contains(s, "Berry") || Contains(s, "HayFarm") || s == "Cut") return P::Cut;
    if (s == "Walk") return P::Walk;
    // The flag counts only while standing: with movement 0.2 the character walks even if `cutting`
    // is set.
    if (cutting && movement <= kWalkThreshold) return P::Cut;
    return movement > kWalkThreshold ? P::Walk : P::Idle;
}

void CharacterRenderer::UpdatePose(float time) {
    const bool horse = kind == Kind::Horse;
    AnimatorSample sample;
    // Without an animator the sample keeps its defaults: no state name and no movement, which
    // gives Idle, or Sit when seated.
    if (const auto* animator = GetComponent<Animator>())
        sample = Sample(*animator, !horse && kind != Kind::Customer);
    // Restarts the fallback clock when the name changes. Playing the same state again does not
    // restart it.
    if (sample.state != state_) {
        state_.assign(sample.state);
        stateStart_ = time;
    }
    input_.state = PoseStateFor(sample.state, sample.movement, sample.cutting, horse, seated);
    // A slow walk still gets a visible stride: movement 0.06 gives 0.35, 0.8 stays 0.8, and
    // anything above 1 is cut to 1.
    input_.speed = input_.state == art::PoseState::Walk ? std::max(Clamp01(sample.movement), 0.35f) : 0.f;
    input_.time = time;
    float t = sample.normalizedTime;
    // Shoot lasts 0.6 seconds, so 0.3 seconds after the change t is 0.5.
    if (t < 0) t = (time - stateStart_) / ClipSeconds(input_.state);
    // Deaths stop at 1 and hold their last pose. Other states keep counting past 1.
    input_.normalizedTime = IsDeath(input_.state) ? Clamp01(t) : t;
    pose_ = art::Pose(Rig(), input_);
}

// Only some kinds come in outfits; folding the others to 0 keeps them in one batch.
static int OutfitVariant(CharacterRenderer::Kind kind, int variant) {
    // C++'s % keeps the sign, so a negative variant needs the second step: for n = 4, -1 gives -1,
    // then 3.
    auto wrap = [variant](int n) { return ((variant % n) + n) % n; };
    switch (kind) {
        case CharacterRenderer::Kind::Customer: return wrap(art::kCustomerVariants);
        case CharacterRenderer::Kind::Enemy: return wrap(art::kEnemyVariants);
        case CharacterRenderer::Kind::Horse: return wrap(4);
        default: return 0;
    }
}

CharacterRenderer::Look CharacterRenderer::CurrentLook() const {
    Look l{kind, OutfitVariant(kind, variant), hat, Tool::None, Gun::None};
    // Horses wear and carry nothing, so these settings are dropped; horses that differ only in
    // them get equal looks.
    if (kind == Kind::Horse) {
        l.hat = Hat::Auto;
        return l;
    }
    // Tool and gun share the right hand, so a look holds at most one. The tool shows only in the
    // Cut pose; a character cutting without one keeps its gun.
    if (input_.state == art::PoseState::Cut && tool != Tool::None) l.tool = tool;
    else l.gun = gun;
    return l;
}

Bounds CharacterRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    const bool horse = kind == Kind::Horse;
    // Fixed boxes standing on the object's origin, whatever the pose: 1.9 high for people, 1.8
    // high and 2.4 long for horses.
    Bounds local{Vec3(0, horse ? 0.9f : 0.95f, 0), horse ? Vec3(0.4f, 0.9f, 1.2f) : Vec3(0.35f, 0.95f, 0.3f)};
    return TransformBounds(local, t.LocalToWorld());
}

render::MeshData BuildCharacterMesh(const CharacterRenderer::Look& look) {
    using K = CharacterRenderer::Kind;
    art::CharacterModel model =
        look.kind == K::Horse ? art::BuildHorse(look.variant) : art::BuildCharacter(ArtKind(look.kind), look.variant);
    const int headTop = static_cast<int>(art::HumanBone::HeadTop);
    render::MeshData mesh;
    for (const art::CharacterPart& part : model.parts) {
        // A chosen hat replaces the parts at the top of the head, which would otherwise be merged
        // along with it.
        if (model.rig == art::RigKind::Human && part.bone == headTop && look.hat != CharacterRenderer::Hat::Auto)
            continue;
        art::Merge(mesh, part.mesh);
    }
    if (model.rig == art::RigKind::Horse) return mesh;

    // Takes the mesh by value, so the bone is set on its own copy before the merge.
    auto attach = [&mesh](render::MeshData m, art::HumanBone bone) {
        art::SetBone(m, static_cast<std::uint8_t>(BoneField(bone)));
        art::Merge(mesh, m);
    };
    if (look.hat == CharacterRenderer::Hat::Cowboy) attach(art::BuildHat(art::HatKind::Cowboy, art::Hex(0xC8955A)), art::HumanBone::HeadTop);
    if (look.hat == CharacterRenderer::Hat::Sheriff) attach(art::BuildHat(art::HatKind::Sheriff, art::Hex(0x6B4226)), art::HumanBone::HeadTop);
    // Subtracting one skips None, so Tool must list its values in the order of art::ToolKind. Gun
    // and art::GunKind below depend on the same match.
    if (look.tool != CharacterRenderer::Tool::None)
        attach(art::BuildTool(static_cast<art::ToolKind>(static_cast<int>(look.tool) - 1)), art::HumanBone::HandR);
    if (look.gun != CharacterRenderer::Gun::None)
        attach(art::BuildGun(static_cast<art::GunKind>(static_cast<int>(look.gun) - 1)), art::HumanBone::HandR);
    return mesh;
}

}  // namespace gulch
