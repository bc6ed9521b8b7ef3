#include "platform/render/scene/particle_system.h"

#include "platform/core/random.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(ParticleSystem) {
    t.Field("preset", &ParticleSystem::preset);
    t.Field("color", &ParticleSystem::color);
    t.Field("rate", &ParticleSystem::rate).Limit(0, ParticleSystem::kMaxRate);
    t.Field("burst", &ParticleSystem::burst).Limit(0, ParticleSystem::kMaxParticles);
    t.Field("lifetime", &ParticleSystem::lifetime);
    t.Field("speed", &ParticleSystem::speed);
    t.Field("size", &ParticleSystem::size);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("maxParticles", &ParticleSystem::maxParticles).Limit(0, ParticleSystem::kMaxParticles);
    t.Field("sprite", &ParticleSystem::sprite);
    t.Op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
    t.Op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
    t.Op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
    t.Op("StopAndClear", &ParticleSystem::StopAndClear);
    t.Op("IsPlaying", &ParticleSystem::IsPlaying);
}

namespace {

// How each preset's particles leave the emitter and change over their lives.
struct Motion {
    Vec3 direction;     // local to the emitter
    float spread;       // cone half-angle in degrees; >= 180 is any direction
    float gravity;      // m/s² downward (negative rises)
    float drag;         // fraction of velocity lost per second, roughly
    float endSize;      // size multiplier at death
    bool fade;          // alpha falls to 0 over the last part of life
    bool rainbow;       // each particle takes a confetti colour
    float spin;         // max degrees per second either way
    float jitter;       // relative randomness of speed, size and lifetime
};

constexpr Motion kMotions[] = {
    /* Chips       */ {{0, 1, 0}, 60, 9.8f, 0.5f, 0.6f, false, false, 360, 0.4f},
    /* Confetti    */ {{0, 1, 0}, 45, 2.5f, 1.5f, 1.0f, true, true, 540, 0.5f},
    /* Smoke       */ {{0, 1, 0}, 20, -0.6f, 0.8f, 2.5f, true, false, 40, 0.3f},
    /* Emoji       */ {{0, 1, 0}, 10, -0.3f, 1.0f, 1.3f, true, false, 0, 0.1f},
    /* MuzzleFlash */ {{0, 0, 1}, 15, 0.0f, 4.0f, 0.3f, true, false, 180, 0.3f},
    /* Impact      */ {{0, 1, 0}, 180, 6.0f, 1.0f, 0.4f, true, false, 0, 0.5f},
    /* Shells      */ {{1, 1, 0}, 25, 9.8f, 0.3f, 1.0f, false, false, 720, 0.3f},
    /* Sparkle     */ {{0, 1, 0}, 180, -0.2f, 2.0f, 0.0f, true, false, 90, 0.5f},
};

constexpr Color kConfetti[] = {{0.95f, 0.27f, 0.24f}, {1.0f, 0.85f, 0.29f}, {0.24f, 0.55f, 0.85f},
                               {0.55f, 0.76f, 0.32f}, {0.94f, 0.38f, 0.62f}, {0.56f, 0.36f, 0.76f}};

const Motion& MotionOf(ParticleSystem::Preset p) {
    auto i = static_cast<std::size_t>(p);
    return kMotions[i < std::size(kMotions) ? i : 0];
}

float Jitter(float value, float amount) { return value * random::Range(1.f - amount, 1.f + amount); }

// A random unit vector within `spread` degrees of `axis`.
Vec3 InCone(const Vec3& axis, float spread) {
    float cosMax = std::cos(std::min(spread, 180.f) * kDeg2Rad);
    float z = random::Range(cosMax, 1.f);
    float phi = random::Range(0.f, 2.f * kPi);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
    Vec3 a = glm::normalize(axis);
    Vec3 helper = std::abs(a.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(helper, a));
    Vec3 v = glm::cross(a, u);
    return u * local.x + v * local.y + a * local.z;
}

}  // namespace

void ParticleSystem::Reserve() {
    // Code may set the field too; the pool never grows past the declared limit.
    int cap = std::clamp(maxParticles, 1, kMaxParticles);
    if (pool_.size() != static_cast<std::size_t>(cap)) {
        pool_.resize(static_cast<std::size_t>(cap));
        count_ = std::min(count_, cap);
    }
}

void ParticleSystem::Awake() {
    Reserve();
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !emitting_) Play(false);
}

void ParticleSystem::Update() {
    Engine* e = Engine::Current();
    Simulate(e ? e->GetTime().deltaTime : 0.f);
}

template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    auto visit = [&f](auto& self, const Transform& t) -> void {
        for (Transform* child : t.Children()) {
            for (ParticleSystem* ps : child->GetSceneObject().GetComponents<ParticleSystem>()) f(*ps);
            self(self, *child);
        }
    };
    visit(visit, GetTransform());
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps.Reserve();
        ps.emitting_ = true;
        ps.elapsed_ = 0;
        ps.emitDebt_ = 0;
        ps.Spawn(ps.burst);
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.count_ = 0; });
}

void ParticleSystem::StopAndClear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps.emitting_ = false;
        ps.count_ = 0;
    });
}

void ParticleSystem::Spawn(int n) {
    const Motion& m = MotionOf(preset);
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rot = t.Rotation();
    const int cap = static_cast<int>(pool_.size());
    for (int i = 0; i < n && count_ < cap; ++i) {
        Particle& p = pool_[static_cast<std::size_t>(count_++)];
        p.position = origin;
        p.velocity = InCone(rot * m.direction, m.spread) * Jitter(speed, m.jitter);
        p.age = 0;
        p.lifetime = std::max(0.01f, Jitter(lifetime, m.jitter * 0.5f));
        p.size = Jitter(size, m.jitter);
        p.rotation = random::Range(0.f, 360.f);
        p.spin = m.spin > 0 ? random::Range(-m.spin, m.spin) : 0.f;
        p.color = m.rainbow ? kConfetti[random::Range(0, static_cast<int>(std::size(kConfetti)))] : color;
        if (m.rainbow) p.color.a = color.a;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    const Motion& m = MotionOf(preset);
    const float damp = 1.f / (1.f + m.drag * dt);
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity.y -= m.gravity * dt;
        p.velocity *= damp;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!emitting_) return;
    float active = dt;
    elapsed_ += dt;
    if (!looping && elapsed_ >= duration) {
        active = std::max(0.f, dt - (elapsed_ - duration));
        emitting_ = false;
    }
    // A full pool drops new particles anyway: owing more than a pool's worth only risks
    // converting a huge float (a rate set to 1e30 from code) to an int.
    emitDebt_ = std::min(emitDebt_ + std::clamp(rate, 0.f, kMaxRate) * active, static_cast<float>(kMaxParticles));
    if (!(emitDebt_ >= 0)) emitDebt_ = 0;  // NaN rate or dt
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Spawn(n);
}

Vec2 ParticleSystem::SizeOf(const Particle& p) const {
    const Motion& m = MotionOf(preset);
    float life = Clamp01(p.age / p.lifetime);
    float s = p.size * Lerp(1.f, m.endSize, life);
    // Sparkles twinkle: they swell and shrink twice over their lives.
    if (preset == Preset::Sparkle) s = p.size * std::abs(std::sin(life * 2.f * kPi));
    return {s, s};
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.color;
    if (MotionOf(preset).fade) {
        float life = Clamp01(p.age / p.lifetime);
        // Full strength for the first 60% of life, then a linear fade.
        c.a *= life < 0.6f ? 1.f : 1.f - (life - 0.6f) / 0.4f;
    }
    return c;
}

const std::string& ParticleSystem::SpriteName() const {
    static const std::string kNames[] = {"white", "white", "circle", "emoji_happy", "circle", "circle", "white"};
    if (!sprite.empty()) return sprite;
    auto i = static_cast<std::size_t>(preset);
    return kNames[i < std::size(kNames) ? i : 0];
}

}  // namespace gulch
