/*
 * Supplies the destination half of the carrying loop for a processing station: it walks to the
 * tray, fills it item by item while there is room, and asks the station to process once the drop
 * has ended.
 */
#include "automation/resource_maker_helper.h"

#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/resource_maker.h"
#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(ResourceMakerHelper) {
    t.Field("_CollectibleLayout", &ResourceMakerHelper::_CollectibleLayout);
    t.Field("_ResourceMaker", &ResourceMakerHelper::_ResourceMaker);
    t.Field("processRequests", &ResourceMakerHelper::processRequests);
}

void ResourceMakerHelper::GotoDestination() {
    CollectibleLayout* tray = _CollectibleLayout.Get();
    if (!tray) {
        log::Warning("{} has no station tray to fill", GetName());
        return;
    }
    WalkTo(tray->GetTransform().Position(), &ResourceMakerHelper::StartDropping);
}

// A missing tray counts as full, so the drop waits instead of losing items. With maxCollectibles
// 10, a tray of 9 takes one more and a tray of 10 makes the helper wait.
bool ResourceMakerHelper::DestinationHasRoom() {
    const CollectibleLayout* tray = _CollectibleLayout.Get();
    return tray && tray->ItemCount() < tray->maxCollectibles;
}

void ResourceMakerHelper::PutIntoDestination(Collectible& item) {
    CollectibleLayout* tray = _CollectibleLayout.Get();
    if (!tray) return;
    tray->AddItem(&item);
    // The label is set after AddItem, when the item is already in the tray.
    if (ResourceMaker* station = _ResourceMaker.Get()) station->SetLabel();
}

// Called by Drop after its closing pause and before the walk back, so once per trip and not per
// item.
void ResourceMakerHelper::OnDeliveryDone() {
    ++processRequests;
    if (ResourceMaker* station = _ResourceMaker.Get()) station->ResourceProcess();
}

}  // namespace gulch
