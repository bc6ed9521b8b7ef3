#pragma once
// ResourceMakerHelper: carries goods from its store's pile into the tray of a
// processing station and, once the load is in, tells the station to process.
#include "automation/helper_cowboy.h"

namespace gulch {

class CollectibleLayout;
class ResourceMaker;

class ResourceMakerHelper final : public HelperCowboy {
    GULCH_OBJECT(ResourceMakerHelper, HelperCowboy)
public:
    Ref<CollectibleLayout> _CollectibleLayout;  // the station's tray it fills
    Ref<ResourceMaker> _ResourceMaker;          // the station
    int processRequests = 0;                    // deliveries handed to the station

    void GotoDestination() override;

protected:
    bool DestinationHasRoom() override;
    void PutIntoDestination(Collectible& item) override;
    void OnDeliveryDone() override;
};

}  // namespace gulch
