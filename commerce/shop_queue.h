#pragma once
// ShopQueue: the counter of a shop where customers line up. Once a second,
// while it holds fewer than maxCustomer, it raises its call channel; it serves
// the customer at its front: waits until the ordered stand holds the whole
// remaining order and the money pile has room, hands the goods over one per
// frame, then puts one money item per ordered item, each worth the stand's
// price, on the shop's money pile, sends the customer to roam and moves the
// line up.
//
// Slot k of the line lies k metres out from the queue's position along the
// shop's facing (the queue's forward, flattened), on the navigation mesh; a
// customer in line faces back along it, towards the counter.
#include "frame/cached_behaviour.h"
#include "frame/events.h"

#include <vector>

namespace gulch {

class AudioSource;
class Customer;
class Shop;

class ShopQueue : public CachedBehaviour {
    GULCH_OBJECT(ShopQueue, CachedBehaviour)
public:
    Ref<Shop> _Shop;                        // the shop on the parent, found on the first frame
    std::vector<Ref<Customer>> _Customers;  // in line; index 0 at the front
    int maxCustomer = 3;                    // calls only while the line is shorter [>= 0]
    Ref<Customer> currentCustomer;          // being served; empty between customers
    Ref<ShopQueueEvent> CallCustomerEvent;
    Ref<AudioSource> putMoney;
    bool isMoneyGiving = false;  // the payment for the current customer has started

    // Starts serving currentCustomer (the customer calls it once its bubble is open).
    void GiveOrder();
    // The ordered stand holds the whole remaining order and the money pile has room.
    bool CheckOrder();
    // Shows the shop's full warning while the money pile is full.
    void Warning();
    // Sends every customer in line to the slot of its index.
    void Rearrange();
    // World position of slot k.
    Vec3 SlotPosition(int k) const;
    // The flat direction the line runs in, away from the counter.
    Vec3 LineDirection() const;
    // Customers in line.
    int CustomerCount() const { return int(_Customers.size()); }

    void Start() override;

private:
    Routine CallRoutine();
    Routine OrderRoutine(Ref<Customer> customer);
    Routine PaymentRoutine(Ref<Customer> customer, int quantity, int stand);
};

}  // namespace gulch
