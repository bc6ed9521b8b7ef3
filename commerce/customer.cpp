#include "commerce/customer.h"

#include "commerce/shop.h"
#include "commerce/shop_queue.h"
#include "flow/game_controller.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "goods/ui_manager.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gulch {

GULCH_DEFINE(Customer) {
    t.Field("_ShopQueues", &Customer::_ShopQueues);
    t.Field("_ShopQueue", &Customer::_ShopQueue);
    t.Field("orderQty", &Customer::orderQty);
    t.Field("orderIndex", &Customer::orderIndex);
    t.Field("popup", &Customer::popup);
    t.Field("orderImage", &Customer::orderImage);
    t.Field("qtyText", &Customer::qtyText);
    t.Field("inQueue", &Customer::inQueue);
    t.Field("queueCooldown", &Customer::queueCooldown);
    t.Field("happyEmoji", &Customer::happyEmoji);
    t.Field("sadEmoji", &Customer::sadEmoji);
    t.Op("GotoQueue", &Customer::GotoQueue);
    t.Op("Rearrange", &Customer::Rearrange);
    t.Op("ClosePopup", &Customer::ClosePopup);
    t.Op("OrderComplete", &Customer::OrderComplete);
    t.Op("ScareRun", &Customer::ScareRun);
    t.Op("IndexInLine", &Customer::IndexInLine);
    t.Op("IsFleeing", &Customer::IsFleeing);
}

void Customer::Awake() {
    NavAgent::Awake();
    // The queues that call it are learnt in play, one at a time: room for a town's worth now.
    constexpr std::size_t kQueuesKnown = 8;
    _ShopQueues.reserve(kQueuesKnown);
    // A line keeps its customers close together: one the crowd holds a little
    // off its slot has still arrived there.
    stoppingThreshold.useConstant = true;
    stoppingThreshold.constantValue = kHeldOffSlack;
    if (Transform* p = popup.Get()) p->SetLocalScale(Vec3(0.f));
}

int Customer::IndexInLine() const {
    ShopQueue* q = _ShopQueue.Get();
    if (!q) return -1;
    for (std::size_t i = 0; i < q->_Customers.size(); ++i)
        if (q->_Customers[i] == this) return int(i);
    return -1;
}

void Customer::GotoQueue(ShopQueue* queue) {
    if (!queue) return;
    if (std::find(_ShopQueues.begin(), _ShopQueues.end(), queue) == _ShopQueues.end()) _ShopQueues.push_back(queue);
    if (inQueue || queueCooldown || fleeing_) return;
    std::erase_if(_ShopQueues, [](const Ref<ShopQueue>& q) { return !q; });
    // Every free customer hears a call: only a queue with room in its line is
    // joined, or one call would line up the whole town behind one counter and
    // off the walkable ground.
    int withRoom = 0;
    for (const Ref<ShopQueue>& q : _ShopQueues)
        if (q->CustomerCount() < q->maxCustomer) ++withRoom;
    if (withRoom == 0) return;
    ShopQueue* chosen = nullptr;
    int pick = Helper::RandomInt(0, withRoom);
    for (const Ref<ShopQueue>& q : _ShopQueues)
        if (q->CustomerCount() < q->maxCustomer && pick-- == 0) chosen = q.Get();
    if (!chosen) return;
    inQueue = true;
    _ShopQueue = chosen;
    if (std::find(chosen->_Customers.begin(), chosen->_Customers.end(), this) == chosen->_Customers.end())
        chosen->_Customers.push_back(this);
    const int slot = int(chosen->_Customers.size());
    WalkTo(chosen->SlotPosition(slot), &Customer::PostArrival);
}

void Customer::WalkTo(Vec3 point, void (Customer::*then)()) {
    then_ = then;
    // One pointer of capture: the callback is stored inline, not on the heap.
    SetDestination(point, [this] {
        if (auto then = std::exchange(then_, nullptr)) (this->*then)();
    });
}

void Customer::FaceCounter() {
    ShopQueue* q = _ShopQueue.Get();
    if (!q) return;
    const Vec3 towards = -q->LineDirection();
    // The crowd owns the heading of an agent on the mesh: it turns it once still.
    if (NavMeshAgent* agent = Agent.Get(); agent && agent->isOnNavMesh()) agent->FaceWhenStill(towards);
    else Tween::LookAt(GetTransform(), GetTransform().Position() + towards, 0.2f, true);
}

void Customer::PostArrival() {
    FaceCounter();
    ShopQueue* q = _ShopQueue.Get();
    const int index = IndexInLine();
    if (!q || index < 0) return;
    WalkTo(q->SlotPosition(index), &Customer::FrontCheck);
}

void Customer::Rearrange(int index) {
    ShopQueue* q = _ShopQueue.Get();
    if (!q || fleeing_) return;
    WalkTo(q->SlotPosition(index), &Customer::FrontCheck);
}

void Customer::FrontCheck() {
    FaceCounter();
    ShopQueue* q = _ShopQueue.Get();
    if (!q) return;
    // The front customer orders once it has arrived at the front slot, however
    // close the crowd let it come: a distance test would stall the line when
    // avoidance keeps it a little off. One customer is served at a time.
    if (IndexInLine() != 0) return;
    if (q->currentCustomer && q->currentCustomer != this) return;
    if (q->currentCustomer == this) return;  // already ordering
    Order();
}

void Customer::Order() {
    ShopQueue* q = _ShopQueue.Get();
    Shop* shop = q ? q->_Shop.Get() : nullptr;
    if (!q || !shop) return;
    // A random open stand, drawn without building a list each order.
    int open = 0;
    for (const ShopItem& item : shop->_ShopItems)
        if (item.isUnlock) ++open;
    if (open == 0) return;
    q->isMoneyGiving = false;
    q->currentCustomer = this;
    int pick = Helper::RandomInt(0, open);
    for (std::size_t i = 0; i < shop->_ShopItems.size(); ++i)
        if (shop->_ShopItems[i].isUnlock && pick-- == 0) orderIndex = int(i);
    const ShopItem& stand = shop->_ShopItems[std::size_t(orderIndex)];
    const int drawn = int(std::trunc(Helper::RandomFloat(stand.randomRange.x, stand.randomRange.y)));
    // More than the stand can ever hold would keep the line waiting for ever.
    orderQty = std::clamp(drawn, 0, std::max(stand._ShopItemData.maxQty, 0));
    if (Text* t = qtyText.Get()) t->SetText("x" + std::to_string(orderQty));
    if (Image* img = orderImage.Get()) {
        UIManager* ui = Manager::UIManager();
        const auto kind = std::size_t(IndexOf(stand._ShopItemData.collectibleType));
        if (ui && kind < ui->CollectibleUIImages.size()) img->SetSprite(ui->CollectibleUIImages[kind]);
    }
    Ref<ShopQueue> queue = q;
    if (Transform* p = popup.Get()) {
        Tween::Scale(*p, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([queue] {
            if (ShopQueue* sq = queue.Get()) sq->GiveOrder();
        });
    } else {
        q->GiveOrder();
    }
}

void Customer::ClosePopup() {
    if (Transform* p = popup.Get()) Tween::Scale(*p, 0.f, 0.35f).SetEase(Ease::InBack);
}

void Customer::OrderComplete() {
    _ShopQueue = Ref<ShopQueue>();
    GameController* gc = Manager::GameController();
    if (gc) {
        if (BoxCollider* area = Extentions::Random(gc->customerRoaming).Get())
            WalkTo(Extentions::RandomPointInBounds(area->Bounds()), nullptr);
    }
    const int seconds = Helper::RandomInt(10, 15);
    Tween::DelayedCall(float(seconds), [this] {
        inQueue = false;
        queueCooldown = false;
        orderQty = 0;
    }).SetTarget(this);
}

void Customer::ScareRun(Collider* area) {
    if (!area) return;
    fleeing_ = true;
    if (!sadEmoji.empty())
        if (ParticleSystem* p = Extentions::Random(sadEmoji).Get()) p->Play();
    fleeArea_ = area;
    WalkTo(Extentions::RandomPointInBounds(area->Bounds()), &Customer::FleeAgain);
}

}  // namespace gulch
