#pragma once
// Slider: a value between minValue and maxValue shown by a fill rectangle.
// Progress bars are sliders that are not interactable; interactable ones
// follow the pointer while it is pressed or dragged on them.
#include "platform/scene/callback_list.h"
#include "platform/ui/selectable.h"

namespace gulch {

class Slider : public Selectable {
    GULCH_OBJECT(Slider, Selectable)
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    // Kept within minValue..maxValue (and whole when wholeNumbers); a value
    // written directly into the field is brought in range by the next layout pass.
    float value = 0.f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Its anchors along the slider's axis follow the normalized value (for
    // left-to-right: anchorMin.x = 0, anchorMax.x = the value); a filled Image
    // on it also gets the normalized value as fill amount.
    Ref<RectTransform> fillRect;
    // Its anchors sit at the normalized value.
    Ref<RectTransform> handleRect;
    // Called with the new value.
    TypedCallbackList<float> onValueChanged;

    float Value() const { return value; }
    // Clamps (and rounds), updates the fill, notifies when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 between the limits (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void Sync() override;
    void Awake() override;
    void OnPointerDown(const PointerEvent& e) override;
    bool HandlesDrag() const override { return IsInteractable(); }
    void OnDrag(const PointerEvent& e) override;

private:
    float Constrain(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    void Set(float v, bool notify);
    float lastNotified_ = 0.f;
};

}  // namespace gulch
