#pragma once
// TemplateManager: holds the money image template that the coin counter copies
// onto the UI canvas. The last one created is the Instance.
#include "platform/scene/scene_object.h"

namespace gulch {

class TemplateManager : public Behaviour {
    GULCH_OBJECT(TemplateManager, Behaviour)
public:
    // The money image template (editor-set).
    Ref<Transform> moneyUi;

    // The last TemplateManager created; empty before the first or once it is destroyed.
    static TemplateManager* Instance() { return instance_.Get(); }

    // Makes this the Instance.
    void Awake() override;

private:
    static inline Ref<TemplateManager> instance_;
};

}  // namespace gulch
