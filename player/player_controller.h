#pragma once
// PlayerController: the player's cowboy under the joystick. Each frame it reads
// the stick, turns smoothly towards it and drives the movement animation; each
// physics step it pushes the rigid body forward at a smoothed speed.
#include "frame/cached_animator.h"
#include "frame/cached_behaviour.h"
#include "frame/variables.h"
#include "platform/physics/rigidbody_component.h"
#include "platform/render/scene/particle_system.h"

#include <vector>

namespace gulch {

class PlayerCowboy;  // the battle floor's combat half of the player

class PlayerController : public CachedAnimator {
    GULCH_OBJECT(PlayerController, CachedAnimator)
public:
    FloatReference moveSpeed;      // full walking speed, units per second
    float turnSmoothTime = 0.2f;   // 0..1 s
    float speedSmoothTime = 0.1f;  // 0..1 s
    Vec2 _input{0.f};              // raw stick of this frame (x = Horizontal, y = Vertical)
    Vec2 _inputDir{0.f};           // _input scaled to length 1, or zero
    float _turnSmoothVelocity = 0.f;
    float _speedSmoothVelocity = 0.f;
    float _currentSpeed = 0.f;
    Ref<Rigidbody> _rb;
    // While set the stick is ignored (the camera rig flies to a point of interest).
    bool isTween = false;
    // Effects over the cowboy's head; a paid unlock pad plays one at random.
    std::vector<Ref<ParticleSystem>> happyEmoji;
    // The guide arrow (a Tutorial, from the flow floor above this one).
    Ref<CachedBehaviour> _Tutorial;
    // The combat half of the player's character on the same object. The
    // cowboy fills it on its creation; not a scene field, so this floor needs
    // no battle header.
    Ref<PlayerCowboy> _PlayerCowboy;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    float Heading() const;
};

}  // namespace gulch
