#pragma once
// ResourceMaker: a processing station. It takes goods of one kind into its
// tray (a pile of the input kind) and turns every requireCollectible of them
// into one item of another kind over processTime seconds, delivered into its
// store's pile. The player feeds it by standing in its trigger volume (0.5 s
// after arriving, faster and faster); station helpers unload into the tray and
// call ResourceProcess(). A label shows the tray's "n/cap", a slider the batch.
//
// Processing starts 1 s after it is asked for, runs batches while the tray
// holds enough and the store's pile has room, and stops when the tray is empty.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"

#include <string>

namespace gulch {

class CollectibleLayout;
class RequiredCollectibleUI;
class Slider;
class Store;

class ResourceMaker : public CachedBehaviour {
    GULCH_OBJECT(ResourceMaker, CachedBehaviour)
public:
    CollectibleType _CollectibleType = CollectibleType::Wood;         // input kind
    CollectibleType _ProcessCollectibleType = CollectibleType::Beer;  // output kind
    int requireCollectible = 1;  // input items per output item [>= 1; 0 is refused at load]
    bool isTriggered = false;
    bool isProcessing = false;
    RoutineHandle _DropItem;
    Ref<RequiredCollectibleUI> _CollectibleUI;
    Ref<Transform> itemUILayout;
    Ref<Transform> processPosition;
    Ref<Slider> processSlider;
    Ref<Store> _Store;
    Ref<CollectibleLayout> _CollectibleLayout;  // the input tray
    float processTime = 3.f;     // seconds per batch [> 0]
    float enumeratorTime = 0.1f; // seconds between two items taken from the player (tweened down)
    int CachedID = 0;

    // Starts processing unless it runs already.
    void ResourceProcess();
    // Rewrites the fill label.
    void SetLabel();

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetUpLabel();
    void StartIntake();
    Routine Intake();
    Routine Process();
    std::string triggerId_;
    bool refused_ = false;
};

}  // namespace gulch
