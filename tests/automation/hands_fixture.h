#pragma once
// The real town with hands put to work in it: a helper or worker made next to
// a pile, pads paid as a player pays them, piles read back directly.
#include "../commerce/commerce_fixture.h"
#include "automation/helper_cowboy.h"
#include "automation/resource_maker_helper.h"
#include "automation/shop_helper.h"
#include "automation/worker_cowboy.h"
#include "goods/resource.h"
#include "goods/resource_maker.h"
#include "goods/store.h"
#include "platform/nav/nav_components.h"

namespace gulch::test {

class Hands : public Commerce {
public:
    static constexpr const char* kBrewery = "Town/Economy/Pads/Pad_Brewery/Brewery";
    // As the town's hands: piles and stands stand on the edge of the walkable ground.
    static constexpr float kArrivalSlack = 0.8f;
    // The brewery's output pile is a store of beer; opening the shell shows it.
    Store* BreweryStore() {
        engine().FindIncludingInactive(kBrewery)->SetActive(true);
        Frames(30);
        return Get<Store>(std::string(kBrewery) + "/Output");
    }
    CollectibleLayout* HandsPile(const std::string& name) { return Get<CollectibleLayout>("Town/Hands/" + name); }
    // A worker of the town, shown as its paid pad shows it.
    WorkerCowboy* Worker(const std::string& pad, const std::string& name) {
        SceneObject* o = engine().FindIncludingInactive("Town/Economy/Pads/" + pad + "/" + name);
        if (!o) return nullptr;
        o->SetActive(true);
        return o->GetComponent<WorkerCowboy>();
    }
    // Customers stay away from a shop whose queue never calls.
    void CloseQueue(const std::string& shop) { engine().FindIncludingInactive(shop + "/Queue")->SetActive(false); }
    // A walking hand of type T at a point, with its agent and a stack on its back.
    template <typename T>
    T* MakeHand(const std::string& name, Vec3 at) {
        SceneObject* o = engine().CreateObject(name);
        o->SetActive(false);
        o->GetTransform().SetPosition(at);
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agent->radius = 0.35f;
        agent->stoppingDistance = 0.3f;
        SceneObject* stack = engine().CreateObject("Stack", &o->GetTransform());
        stack->GetTransform().SetLocalPosition({0, 1.2f, -0.4f});
        T* hand = o->AddComponent<T>();
        hand->_Layout = &stack->GetTransform();
        hand->stoppingThreshold.useConstant = true;
        hand->stoppingThreshold.constantValue = kArrivalSlack;
        o->SetActive(true);
        Frames(1);
        return hand;
    }
    // Frames until the predicate holds (at most `limit`); the frames it took, or -1.
    template <typename F>
    int FramesUntil(F done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return done() ? limit : -1;
    }
};

}  // namespace gulch::test
