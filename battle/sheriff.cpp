/*
 * Brings the number of hired allies up to count by copying a template. SpawnPosition prepares the
 * halt positions and starts Pass, which after a delay starts Spawner, and that calls SpawnAlly
 * until _AllyCowboys is as long as count. The list and count are the state that overlapping passes
 * share, so both are read afresh after each wait.
 */
#include "battle/sheriff.h"

#include "battle/ally_cowboy.h"
#include "battle/halt_positions.h"
#include "battle/walk_to.h"
#include "frame/constants.h"
#include "frame/helper.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

#include <string>

namespace gulch {

GULCH_DEFINE(Sheriff) {
    t.Field("_AllyCowboys", &Sheriff::_AllyCowboys);
    t.Field("haltPositions", &Sheriff::haltPositions);
    t.Field("count", &Sheriff::count).Limit(0, 1000);
    t.Field("cowboysTemplate", &Sheriff::cowboysTemplate);
    t.Field("positionLayout", &Sheriff::positionLayout);
    t.Field("positionTemplate", &Sheriff::positionTemplate);
    t.Field("spawnPosition", &Sheriff::spawnPosition);
    t.Field("allyParent", &Sheriff::allyParent);
    t.Op("UpgradeSheriff", &Sheriff::UpgradeSheriff);
    t.Op("SpawnPosition", &Sheriff::SpawnPosition);
}

void Sheriff::Start() { SpawnPosition(); }

tween::TweenId Sheriff::UpgradeId() const {
    return std::string(TweenID::UpgradeSheriff) + "_" + std::to_string(GetInstanceID());
}

void Sheriff::UpgradeSheriff(int upgradeCount) {
    count += upgradeCount;
    // A second upgrade within the delay replaces the pending pass and loses nothing, as count
    // already holds both: +2 and then +3 end in one pass for five more allies.
    tween::Tween::Kill(UpgradeId());
    tween::Tween::DelayedCall(kPassDelay, [this] { SpawnPosition(); }).SetId(UpgradeId()).SetTarget(this);
}

void Sheriff::SpawnPosition() {
    // An office still closed (behind its pad) runs its pass when it opens.
    if (!IsActiveAndEnabled()) return;
    if (Transform* layout = positionLayout.Get()) layout->GetSceneObject().SetActive(true);
    halt::Fill({&haltPositions, positionLayout.Get(), positionTemplate.Get()}, count);
    StartRoutine(Pass());
}

Routine Sheriff::Pass() {
    co_await Helper::WaitFor(kPassDelay);
    StartRoutine(Spawner());
}

Routine Sheriff::Spawner() {
    for (;;) {
        // The list's size is also the next free slot: with count 3 and one ally hired, slots 1 and
        // 2 are filled and the loop ends.
        const std::size_t n = _AllyCowboys.size();
        if (static_cast<int>(n) >= count) co_return;
        SpawnAlly(n);
        co_await Helper::WaitFor(kAllyInterval);
    }
}

void Sheriff::SpawnAlly(std::size_t n) {
    const AllyCowboy* original = cowboysTemplate.Get();
    const Transform* door = spawnPosition.Get();
    Transform* halt = halt::At({&haltPositions, positionLayout.Get(), positionTemplate.Get()}, n);
    if (!original || !door || !halt) {
        log::Error("Sheriff '{}' needs an ally template, a door and halt positions; no ally is hired",
                   GetSceneObject().GetName());
        // Ends the Spawner loop, whose next check finds the list as long as count. Without it the
        // error would be logged again every 0.5 s.
        count = static_cast<int>(_AllyCowboys.size());
        return;
    }
    SceneObject* copy = Engine::Get().Instantiate(original->GetSceneObject(), door->Position(), door->Rotation());
    if (!copy) return;
    // Named by slot, so that every ally has a path of its own.
    copy->SetName(original->GetSceneObject().GetName() + "_" + std::to_string(n));
    if (Transform* parent = allyParent.Get()) copy->GetTransform().SetParent(parent, true);
    copy->SetActive(true);
    auto* ally = copy->GetComponent<AllyCowboy>();
    // Added even when the copy has no AllyCowboy: the empty entry uses up the slot, so Spawner
    // does not make another copy for it.
    _AllyCowboys.emplace_back(ally);
    if (!ally) return;
    // The walk can outlast the ally, so the callback keeps a Ref and skips the turn if the ally is
    // gone.
    Ref<AllyCowboy> walker(ally);
    walk::To(*this, *ally, halt->Position(), [walker] {
        if (AllyCowboy* a = walker.Get()) tween::Tween::Rotate(a->GetTransform(), QuatFromEuler(Vec3(0.f)), kTurnSeconds);
    });
}

}  // namespace gulch
