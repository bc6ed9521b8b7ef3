#pragma once
// Component look-ups through the declared types: the UI walks do them for
// every element every frame, and a pointer comparison up the declared bases is
// far cheaper than a dynamic_cast.
#include "platform/scene/scene_object.h"

namespace gulch::ui {

// `c` as a T when its declared type is T or derives from it.
template <typename T>
T* As(Component* c) {
    return c && c->Type().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
}
template <typename T>
const T* As(const Component* c) {
    return c && c->Type().IsA(T::StaticType()) ? static_cast<const T*>(c) : nullptr;
}

// The first component of declared type T on `o`.
template <typename T>
T* Find(const SceneObject& o) {
    const reflect::TypeInfo& want = T::StaticType();
    for (const auto& c : o.Components())
        if (c->Type().IsA(want)) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace gulch::ui
