/*
 * Runs a shop counter through three routines: one raises the call channel while the line has room,
 * one hands over the goods of the current order, one pays for it and ends the visit. GiveOrder
 * starts the serving, OrderRoutine waits on CheckOrder before handing goods over, and its end
 * starts PaymentRoutine, which takes the customer out of _Customers and moves the rest up. A
 * customer may vanish during a wait, so the routines hold a Ref and fetch the pointer again
 * afterwards.
 */
#include "commerce/shop_queue.h"

#include "commerce/customer.h"
#include "commerce/shop.h"
#include "frame/extentions.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/feedback.h"
#include "platform/audio/audio_components.h"
#include "platform/nav/nav_system.h"
#include "platform/render/scene/particle_system.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(ShopQueue) {
    t.Field("_Shop", &ShopQueue::_Shop);
    t.Field("_Customers", &ShopQueue::_Customers);
    t.Field("maxCustomer", &ShopQueue::maxCustomer);
    t.Field("currentCustomer", &ShopQueue::currentCustomer);
    t.Field("CallCustomerEvent", &ShopQueue::CallCustomerEvent);
    t.Field("putMoney", &ShopQueue::putMoney);
    t.Field("isMoneyGiving", &ShopQueue::isMoneyGiving);
    t.Op("GiveOrder", &ShopQueue::GiveOrder);
    t.Op("CheckOrder", &ShopQueue::CheckOrder);
    t.Op("Warning", &ShopQueue::Warning);
    t.Op("Rearrange", &ShopQueue::Rearrange);
    t.Op("CustomerCount", &ShopQueue::CustomerCount);
}

void ShopQueue::Start() {
    // Sold items jump into this object on their way back to the pool: room for those in flight
    // and for the gaps its child list keeps until it is squeezed, so selling never grows it.
    constexpr std::size_t kItemsInFlight = 64;
    GetTransform().ReserveChildren(static_cast<std::size_t>(GetTransform().ChildCount()) + kItemsInFlight);
    _Customers.reserve(static_cast<std::size_t>(std::max(maxCustomer, 0)) + 1);  // a full line
    if (Transform* parent = GetTransform().Parent()) _Shop = parent->GetSceneObject().GetComponent<Shop>();
    if (!_Shop) log::Warning("Shop queue '{}' has no shop on its parent; it calls nobody", GetSceneObject().GetName());
    else StartRoutine(CallRoutine());
}

Vec3 ShopQueue::LineDirection() const {
    Vec3 f = GetTransform().Forward();
    f.y = 0.f;
    const float length = glm::length(f);
    // A forward that points straight up or down flattens to almost nothing. Dividing by that
    // length would give NaN or a wild direction, so the line then runs along +Z.
    return length > 1e-4f ? f / length : Vec3(0, 0, 1);
}

Vec3 ShopQueue::SlotPosition(int k) const {
    const Vec3 p = GetTransform().Position() + float(k) * LineDirection();
    // A slot beside a wall or a prop stands where a customer can stand.
    if (auto* nav = Engine::Get().GetSystem<NavSystem>())
        if (std::optional<Vec3> onMesh = nav->World().NearestPoint(p)) return *onMesh;
    return p;
}

Routine ShopQueue::CallRoutine() {
    for (;;) {
        co_await Helper::WaitFor(1.f);
        // With maxCustomer 3 the channel is raised at 0, 1 or 2 customers and stays silent at 3.
        // The event carries this queue, so a listener can tell which counter calls.
        if (int(_Customers.size()) < maxCustomer)
            if (ShopQueueEvent* e = CallCustomerEvent.Get()) e->Raise(Ref<ShopQueue>(this));
    }
}

void ShopQueue::GiveOrder() {
    if (Customer* c = currentCustomer.Get()) StartRoutine(OrderRoutine(c));
}

bool ShopQueue::CheckOrder() {
    Shop* shop = _Shop.Get();
    Customer* c = currentCustomer.Get();
    if (!shop || !c || c->orderIndex < 0 || c->orderIndex >= int(shop->_ShopItems.size())) return false;
    const ShopItem& stand = shop->_ShopItems[std::size_t(c->orderIndex)];
    CollectibleLayout* pile = shop->collectibleLayout.Get();
    const bool pileRoom = !pile || pile->ItemCount() < pile->maxCollectibles;
    // Compares the stock with what is still owed, not with the first order: 5 in stock for an
    // order of 3 passes, and after one handover 4 against 2 passes again. A shop without a pile
    // counts as having room.
    return stand._ShopItemData.qty >= c->orderQty && pileRoom;
}

void ShopQueue::Warning() {
    Shop* shop = _Shop.Get();
    if (!shop) return;
    CollectibleLayout* pile = shop->collectibleLayout.Get();
    // Without a pile the condition is false, so the warning is hidden.
    if (SceneObject* w = shop->fullWarning.Get()) w->SetActive(pile && pile->ItemCount() >= pile->maxCollectibles);
}

void ShopQueue::Rearrange() {
    for (std::size_t i = 0; i < _Customers.size(); ++i)
        if (Customer* c = _Customers[i].Get()) c->Rearrange(int(i));
}

Routine ShopQueue::OrderRoutine(Ref<Customer> customer) {
    Customer* c = customer.Get();
    Shop* shop = _Shop.Get();
    if (!c || !shop) co_return;
    // Both are copied before the loop counts orderQty down to 0: the payment needs the full number
    // ordered and the stand it came from.
    const int quantity = c->orderQty;
    const int stand = c->orderIndex;
    if (stand < 0 || stand >= int(shop->_ShopItems.size())) co_return;
    co_await Helper::WaitFor(1.f);
    for (;;) {
        Warning();
        c = customer.Get();
        if (!c) co_return;
        if (c->orderQty <= 0) break;
        co_await WaitUntil{[this] { return CheckOrder(); }};
        c = customer.Get();
        if (!c) co_return;
        ShopItem& item = shop->_ShopItems[std::size_t(stand)];
        // When qty promises stock but no item object is there, nothing is counted down and the
        // loop tries again next frame.
        if (!item._Collectibles.empty()) {
            Collectible* goods = item._Collectibles.back().Get();
            item._Collectibles.pop_back();
            if (SceneObject* w = shop->fullWarning.Get()) w->SetActive(false);
            item._ShopItemData.qty -= 1;
            c->orderQty -= 1;
            if (Text* t = c->qtyText.Get()) t->SetText("x" + std::to_string(c->orderQty));
            shop->SetUI(item);
            if (goods) goods->JumpToTarget(&GetTransform());
        }
        co_await NextFrame{};
    }
    co_await Helper::WaitFor(0.5f);
    if ((c = customer.Get())) c->ClosePopup();
    co_await Helper::WaitFor(0.5f);
    if ((c = customer.Get())) {
        if (!c->happyEmoji.empty())
            if (ParticleSystem* p = Extentions::Random(c->happyEmoji).Get()) p->Play();
        if (!isMoneyGiving) {
            // Set before the payment starts, so a second order routine that ends meanwhile cannot
            // pay for the same order again.
            isMoneyGiving = true;
            StartRoutine(PaymentRoutine(customer, quantity, stand));
        }
    }
}

Routine ShopQueue::PaymentRoutine(Ref<Customer> customer, int quantity, int stand) {
    Shop* shop = _Shop.Get();
    if (!shop) co_return;
    // Read once, so the money items of one order are worth the same: 3 items ordered at price 5
    // give three money items with count 5, 15 in all.
    const int price = shop->_ShopItems[std::size_t(stand)].itemPrice;
    PoolManager* pools = Manager::PoolManager();
    for (int i = 0; i < quantity; ++i) {
        CollectibleLayout* pile = shop->collectibleLayout.Get();
        // The payment stops early without a pile or a pool, but the customer is still sent off and
        // the line still moves.
        if (!pile || !pools || pools->collectibleSO.empty()) break;
        auto* money = dynamic_cast<Collectible*>(pools->GetFromPool(pools->collectibleSO[0]));
        if (!money) break;
        money->count = price;
        // Counted onto the pile and placed in its slot in one step.
        pile->AddItem(money);
        if (Transform* v = money->Visual()) v->GetSceneObject().SetActive(false);
        Feedback::PlayAudio(putMoney.Get());
        Customer* c = customer.Get();
        money->DropToLayout(c ? c->GetTransform().Position() : GetTransform().Position(), false);
        co_await NextFrame{};
    }
    if (Customer* c = customer.Get()) {
        c->queueCooldown = true;
        c->OrderComplete();
    }
    co_await NextFrame{};
    // Refs whose customer no longer exists go too. The erase comes before Rearrange because that
    // hands out slots by index: the customer at index 1 must have moved to 0 first.
    std::erase_if(_Customers, [&](const Ref<Customer>& r) { return r == customer || !r; });
    co_await NextFrame{};
    currentCustomer = Ref<Customer>();
    Rearrange();
    Warning();
}

}  // namespace gulch
