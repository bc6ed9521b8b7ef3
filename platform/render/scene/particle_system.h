#pragma once
// ParticleSystem: a CPU particle effect drawn as camera-facing billboards.
// Particles live in a fixed pool (maxParticles) in world space, so an effect
// that moves leaves its particles behind; a full pool drops new ones. Spawning
// uses the engine's random source, so a seeded run repeats exactly.
//
// Playing emits `burst` particles at once, then `rate` per second for
// `duration` seconds (forever when looping). Stopping ends the emission and
// lets live particles finish; clearing removes them. The preset sets how
// particles move and look (chips fly out and fall, smoke rises and grows, ...);
// the fields give the numbers.
#include "platform/scene/component.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gulch {

class ParticleSystem : public Behaviour {
    GULCH_OBJECT(ParticleSystem, Behaviour)
public:
    enum class Preset : std::uint8_t { Chips, Confetti, Smoke, Emoji, MuzzleFlash, Impact, Shells, Sparkle };

    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        Color color = Color::White();
        float age = 0, lifetime = 1;
        float size = 0.2f;       // at birth, metres
        float rotation = 0, spin = 0;  // degrees, degrees per second
    };

    static constexpr int kMaxParticles = 10000;  // limit of maxParticles and burst
    static constexpr float kMaxRate = 10000.f;   // limit of rate, particles per second

    Preset preset = Preset::Chips;
    Color color = Color::White();
    float rate = 0.f;          // particles per second while emitting [Limit: 0..kMaxRate]
    int burst = 12;            // particles at each Play [Limit: 0..kMaxParticles]
    float lifetime = 1.f;      // seconds
    float speed = 3.f;         // metres per second at birth
    float size = 0.2f;         // metres
    float duration = 1.f;      // seconds of emission when not looping
    bool looping = false;
    bool playOnAwake = false;
    int maxParticles = 128;    // pool size [Limit: 0..kMaxParticles; the pool holds at least 1]
    std::string sprite;        // atlas sprite; empty = the preset's (emoji: "emoji_happy")

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Starts emitting (again from the start), with the effects on child objects too.
    void Play() { Play(true); }
    void Play(bool withChildren);
    // Stops emitting; live particles finish their lives.
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    // Removes every live particle; emission goes on if playing.
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    // Stops emitting and removes the live particles.
    void StopAndClear(bool withChildren);

    // True while emitting.
    bool IsPlaying() const { return emitting_; }
    // True while emitting or while any particle lives.
    bool IsAlive() const { return emitting_ || count_ > 0; }
    int ParticleCount() const { return count_; }
    std::span<const Particle> Particles() const { return {pool_.data(), static_cast<std::size_t>(count_)}; }
    // Size and colour of a particle now, after the preset's growth and fade.
    Vec2 SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // The sprite the billboards use.
    const std::string& SpriteName() const;

    // Advances emission and particles by dt (Update calls it with the frame's time).
    void Simulate(float dt);

private:
    template <typename F>
    void ForEach(bool withChildren, F&& f);
    void Spawn(int n);
    void Reserve();

    std::vector<Particle> pool_;
    int count_ = 0;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<ParticleSystem::Preset> {
    static constexpr std::array<const char*, 8> names{"Chips", "Confetti", "Smoke", "Emoji",
                                                      "MuzzleFlash", "Impact", "Shells", "Sparkle"};
};
}  // namespace gulch::reflect
