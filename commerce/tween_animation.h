#pragma once
// TweenAnimation: a looping motion set in the scene (a body that rocks, a part
// that bobs), played and paused by its owner. The first Play starts the loop
// from the object's pose at that moment; later calls resume and pause it, so a
// paused loop goes on from where it stopped.
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>

namespace gulch {

class TweenAnimation : public Behaviour {
    GULCH_OBJECT(TweenAnimation, Behaviour)
public:
    enum class Kind : std::uint8_t { Move, Rotate };

    Kind kind = Kind::Rotate;
    Vec3 amount{0.f};        // local offset (metres) or Euler offset (degrees) at the far end of a swing
    float duration = 0.5f;   // seconds of one swing [> 0]

    void Play();
    void Pause();
    bool IsPlaying() const { return loop_.IsPlaying(); }

private:
    tween::TweenHandle loop_;
};

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<TweenAnimation::Kind> {
    static constexpr std::array<const char*, 2> names{"Move", "Rotate"};
};
}  // namespace gulch::reflect
