#pragma once
// CollectibleUI: the pooled count pop-up ("+3") that the counters show when
// goods arrive. It lives under UIManager.collectibleUIParent, rises from its
// home position, holds, shrinks away and returns to its pool.
#include "frame/pooled_object.h"
#include "platform/core/math.h"

namespace gulch {

class Image;
class Text;

class CollectibleUI : public PooledObject {
    GULCH_OBJECT(CollectibleUI, PooledObject)
public:
    Ref<Image> image;
    Ref<Text> qtyText;
    Vec3 initPos{0.f};  // its home, in its parent's space; it returns there when released

    // Shows the kind's sprite and "+{text}", then rises, holds and shrinks away.
    void SpawnUI(int index, int text);

    void OnObjectSpawn() override;
    void OnObjectRelease() override;
    void Release() override;
    void Start() override;

private:
    // Moves under the pop-up parent once; a pool hands the pop-up out before its first frame.
    void Adopt();
    bool adopted_ = false;
};

}  // namespace gulch
