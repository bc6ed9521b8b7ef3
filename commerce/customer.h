#pragma once
// Customer: a walking character that answers the calls of shop queues, lines
// up, orders a random quantity from a random open stand of the shop, receives
// it, leaves the payment to the queue and roams the town for 10 to 14 s before
// it answers calls again. In the battle arena it flees inside an area when the
// player comes (ScareRun), for as long as it exists.
//
// States: free -> walking to the line (inQueue) -> waiting in line -> ordering
// (the queue's currentCustomer, bubble open) -> receiving -> paid
// (queueCooldown) -> roaming -> free. Fleeing is separate and endless.
#include "platform/physics/collider_components.h"
#include "player/nav_agent.h"

#include <vector>

namespace gulch {

class Collider;
class Image;
class ParticleSystem;
class ShopQueue;
class Text;

class Customer : public NavAgent {
    GULCH_OBJECT(Customer, NavAgent)
public:
    std::vector<Ref<ShopQueue>> _ShopQueues;  // every queue that has called it
    Ref<ShopQueue> _ShopQueue;                // the queue it has joined
    int orderQty = 0;                         // items still to receive
    int orderIndex = 0;                       // the ordered stand
    Ref<Transform> popup;                     // the order bubble: scale 0 closed, 1 open
    Ref<Image> orderImage;
    Ref<Text> qtyText;                        // "x{remaining}"
    bool inQueue = false;
    bool queueCooldown = false;
    std::vector<Ref<ParticleSystem>> happyEmoji;
    std::vector<Ref<ParticleSystem>> sadEmoji;
    // Added to the agent's stopping distance: how far the crowd may hold a
    // customer off its slot and it still counts as there.
    static constexpr float kHeldOffSlack = 0.5f;

    // A queue's call: remembers the queue and joins one of those that called, if free.
    void GotoQueue(ShopQueue* queue);
    // Walks to slot `index` of its queue, then checks whether it is at the front.
    void Rearrange(int index);
    void ClosePopup();
    // Walks off to roam; free again after a whole 10 to 14 s.
    void OrderComplete();
    // Runs from point to point inside the area's bounds, for ever.
    void ScareRun(Collider* area);

    bool IsFleeing() const { return fleeing_; }
    // Its index in its queue's line, or -1.
    int IndexInLine() const;

    void Awake() override;

private:
    // Walks to a point and calls `then` once the agent has arrived there (it
    // stops on the point, or others hold it within kHeldOffSlack of it). A new
    // walk replaces the pending one.
    void WalkTo(Vec3 point, void (Customer::*then)());
    void (Customer::*then_)() = nullptr;
    Ref<Collider> fleeArea_;
    void FleeAgain() { ScareRun(fleeArea_.Get()); }
    void PostArrival();
    void FrontCheck();
    void Order();
    void FaceCounter();
    bool fleeing_ = false;
};

}  // namespace gulch
