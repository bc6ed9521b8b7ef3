#pragma once
// Hotel: creates the town's customers. One second after start it creates the
// saved number of them (TotalCount); UpgradeHouse adds more at once. Customers
// take the two templates and spawn points in turn, each batch starting with
// the first. The hotel saves only how many customers there are.
//
// A crowd that is full (the navigation crowd's capacity) holds the rest back:
// they are created as soon as it has room, never dropped.
#include "frame/cached_behaviour.h"
#include "goods/collectible_layout.h"

#include <vector>

namespace gulch {

class Customer;

class Hotel : public CachedBehaviour {
    GULCH_OBJECT(Hotel, CachedBehaviour)
public:
    std::vector<Ref<Customer>> customer;     // the two customer templates, used in turn
    std::vector<Ref<Transform>> spawnPoint;  // the two spawn points, used in turn
    CountData countData;                     // FileName names the record; TotalCount = customers added
    Ref<Transform> customerParent;           // where the customers live in the scene (optional)

    // Adds count to TotalCount and creates count customers at once.
    void UpgradeHouse(int count);
    void SaveData();

    // Customers created so far, and those still waiting for room in the crowd.
    int CreatedCount() const { return int(created_.size()); }
    int WaitingCount() const { return waiting_; }

    void Start() override;

private:
    void CreateCustomers(int count);
    Routine CreateWhenRoom();
    bool CrowdHasRoom() const;
    std::vector<Ref<Customer>> created_;
    int waiting_ = 0;      // still to create
    int batchIndex_ = 0;   // position within the current batch (template and spawn point)
    RoutineHandle creating_;
};

}  // namespace gulch
