#include "goods/store.h"

#include "battle/battle_controller.h"
#include "frame/extentions.h"
#include "frame/manager.h"
#include "goods/collectible_layout.h"
#include "goods/resource.h"
#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(Store) {
    t.Field("_Resources", &Store::_Resources);
    t.Field("_CollectibleLayout", &Store::_CollectibleLayout);
}

void Store::CheckResources(StoreWorker* _Worker) {
    if (!_Worker) return;
    for (const Ref<SceneObject>& tool : _Worker->WorkerTools())
        if (SceneObject* o = tool.Get()) Extentions::Hide(*o);
    // In a battle the worker stays where it is.
    if (const BattleController* battle = Manager::BattleController(); battle && battle->isBattle) return;
    StartRoutine(Dispatch(_Worker, _Worker->WorkerObject().Id()));
}

Routine Store::Dispatch(StoreWorker* worker, ObjectId workerId) {
    for (;;) {
        // A worker gone meanwhile (scene reload) is never called.
        if (!Object::Lookup(workerId)) co_return;
        if (_Resources.empty()) {
            // An empty store never finds a candidate; say so once, not every frame.
            if (!reportedEmpty_) {
                reportedEmpty_ = true;
                log::Warning("Store '{}' has no resources to send its workers to", GetName());
            }
        } else {
            Resource* candidate = Extentions::Random(_Resources).Get();
            const bool room = PileHasRoom() || worker->CarriedCount() > 0;
            if (candidate && !candidate->isCutted && room) {
                PileHasRoom();
                worker->GotoResource(*candidate);
                co_return;
            }
        }
        co_await NextFrame{};
    }
}

bool Store::PileHasRoom() {
    CollectibleLayout* pile = _CollectibleLayout.Get();
    return pile && pile->CheckQty();
}

}  // namespace gulch
