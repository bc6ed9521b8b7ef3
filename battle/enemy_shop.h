#pragma once
// EnemyShop: a shop building in the battle area whose customers all wear one
// skin and flee, each to random points of an area, the first time the
// player comes into its trigger volume. Later entries do nothing.
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class Collider;
class Customer;
class Renderer;
class Texture;

class EnemyShop : public Behaviour {
    GULCH_OBJECT(EnemyShop, Behaviour)
public:
    std::vector<Ref<Customer>> _customers;
    std::vector<Ref<Renderer>> _customersRenderers;  // one per customer, same order
    Ref<Texture> customerTexture;                   // the skin every customer wears
    Ref<Collider> destinationCollider;              // its box bounds the place the customers flee to
    bool isTriggered = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // Authoring: fills the customers and their renderers from the descendants.
    void Setup();
};

}  // namespace gulch
