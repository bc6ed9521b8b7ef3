/*
 * Gives a group of customers one skin at the start and sends them running when the player first
 * enters the trigger. Setup gathers the customers and their renderers into two lists, which Start
 * and OnTriggerEnter read later. isTriggered is what limits the scare to a single time.
 */
#include "battle/enemy_shop.h"

#include "commerce/customer.h"
#include "frame/constants.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/scene_renderer.h"
#include "platform/render/scene/texture.h"

namespace gulch {

GULCH_DEFINE(EnemyShop) {
    // The customer's type first, through a reference: customers and queues list each other,
    // and a list of customers described before either of them would re-enter its own creation.
    (void)reflect::ValueTypeOf<Ref<Customer>>();
    t.Field("_customers", &EnemyShop::_customers);
    t.Field("_customersRenderers", &EnemyShop::_customersRenderers);
    t.Field("customerTexture", &EnemyShop::customerTexture);
    t.Field("destinationCollider", &EnemyShop::destinationCollider);
    t.Field("isTriggered", &EnemyShop::isTriggered);
    t.Op("Setup", &EnemyShop::Setup);
}

void EnemyShop::Start() {
    const Texture* skin = customerTexture.Get();
    // Without a skin the renderers keep the texture they already have.
    if (!skin) return;
    for (const Ref<Renderer>& r : _customersRenderers)
        if (Renderer* renderer = r.Get()) renderer->GetMaterial()->SetTexture("_AlbedoMap", skin);
}

void EnemyShop::OnTriggerEnter(Collider& other) {
    if (isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    isTriggered = true;
    for (const Ref<Customer>& c : _customers)
        if (Customer* customer = c.Get()) customer->ScareRun(destinationCollider.Get());
}

void EnemyShop::Setup() {
    _customers.clear();
    _customersRenderers.clear();
    for (Customer* c : GetSceneObject().GetComponentsInChildren<Customer>(true)) {
        _customers.push_back(c);
        // Pushed even when no renderer is found, so that both lists keep matching indices; Start
        // skips the empty entries.
        _customersRenderers.push_back(c->GetSceneObject().GetComponentInChildren<Renderer>(true));
    }
}

}  // namespace gulch
