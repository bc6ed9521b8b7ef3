#include "battle/bullet.h"

#include "battle/cowboy.h"
#include "frame/extentions.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/trail_renderer.h"
#include "platform/scene/engine.h"

namespace gulch {

GULCH_DEFINE(Bullet) {
    t.Field("_Team", &Bullet::_Team);
    t.Field("damage", &Bullet::damage);
    t.Field("speed", &Bullet::speed);
    t.Field("_TrailRenderer", &Bullet::_TrailRenderer);
    t.Field("impactEffect", &Bullet::impactEffect);
    t.Field("lifetime", &Bullet::lifetime);
    t.Field("hitMask", &Bullet::hitMask);
}
GULCH_DEFINE(SimpleBullet) {}

void Bullet::Awake() {
    PooledObject::Awake();
    // The impact stays where it is played while the bullet flies on.
    if (ParticleSystem* fx = impactEffect.Get()) {
        fx->GetTransform().SetParent(nullptr);
        fx->GetTransform().SetLocalScale(Vec3(0.5f));
    }
    sweep_.reserve(8);
}

void Bullet::OnObjectSpawn() { Extentions::Show(GetSceneObject()); }

void Bullet::Launch() {
    age_ = 0.f;
    inFlight_ = true;
    impact_ = true;
    if (TrailRenderer* trail = _TrailRenderer.Get()) trail->Clear();
}

void Bullet::OnObjectRelease() {
    inFlight_ = false;
    if (ParticleSystem* fx = impactEffect.Get(); fx && impact_) {
        fx->GetTransform().SetPosition(CachedTransform->Position());
        fx->Play();
    }
    if (TrailRenderer* trail = _TrailRenderer.Get()) trail->Clear();
    Extentions::Hide(GetSceneObject());
}

void Bullet::Release() {
    if (!inFlight_) return;  // two hits in one step release once
    inFlight_ = false;       // before the pool's hooks: nothing hits twice meanwhile
    if (PoolManager* pools = Manager::PoolManager()) pools->ReturnToPool(this);
    else Extentions::Hide(GetSceneObject());
}

Cowboy* Bullet::VictimOf(const Collider& c) const {
    if (!inFlight_) return nullptr;
    Cowboy* cowboy = c.GetSceneObject().GetComponent<Cowboy>();
    // A collider on a child of the body (a hat, a hit box) counts for its cowboy.
    for (Transform* p = c.GetTransform().Parent(); p && !cowboy; p = p->Parent())
        cowboy = p->GetSceneObject().GetComponent<Cowboy>();
    if (!cowboy || cowboy->_Team == _Team || cowboy->isDead) return nullptr;
    return cowboy;
}

void Bullet::Hit(Cowboy& cowboy) {
    cowboy.TakeDamage(damage.Get() ? damage->value : 0.f);
    Release();
}

void Bullet::OnTriggerEnter(Collider& other) {
    if (Cowboy* victim = VictimOf(other)) Hit(*victim);
}

void Bullet::Update() {
    if (!inFlight_) return;
    const float dt = Engine::Get().GetTime().DeltaTime();
    age_ += dt;
    if (age_ >= lifetime) {
        impact_ = false;  // a bullet that met no one leaves no puff in the air
        Release();
        return;
    }
    const float step = (speed.Get() ? speed->value : 0.f) * dt;
    if (step <= 0.f) return;
    const Vec3 from = CachedTransform->Position();
    const Vec3 forward = CachedTransform->Forward();
    Physics::RaycastAll(from, forward, step, sweep_, hitMask, /*includeTriggers=*/false);
    for (const RaycastHit& hit : sweep_) {
        Cowboy* victim = hit.collider ? VictimOf(*hit.collider) : nullptr;
        if (!victim) continue;
        CachedTransform->SetPosition(hit.point);  // the impact shows on the body
        Hit(*victim);
        return;
    }
    CachedTransform->SetPosition(from + forward * step);
}

}  // namespace gulch
