#pragma once
// HeldItem: a tool or gun model in a character's hands. The character
// renderer draws what the hands hold, so this marks the scene object that
// stands for it: while the object is active the renderer of the nearest
// character above it holds `tool` (while cutting) or `gun`; hiding the object
// empties that hand again.
#include "platform/render/scene/character_renderer.h"

namespace gulch {

class HeldItem : public Behaviour {
    GULCH_OBJECT(HeldItem, Behaviour)
public:
    CharacterRenderer::Tool tool = CharacterRenderer::Tool::None;
    CharacterRenderer::Gun gun = CharacterRenderer::Gun::None;

    void OnEnable() override;
    void OnDisable() override;

private:
    CharacterRenderer* Holder() const;
};

}  // namespace gulch
