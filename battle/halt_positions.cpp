/*
 * Makes markers on demand by copying a template under the layout and listing the copy. Fill and At
 * go by the length of the list, while Child goes by the layout's child count, and the two can
 * differ. MakeOne adds a single marker; Arrange runs once after a batch.
 */
#include "battle/halt_positions.h"

#include "platform/layout/layout_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace gulch::halt {

namespace {

// False means no marker can be made, which is also what ends the callers' loops when a part is
// missing.
bool MakeOne(const Markers& m) {
    if (!m.layout || !m.marker || !m.list) return false;
    SceneObject* copy = Engine::Get().Instantiate(m.marker->GetSceneObject(), m.layout);
    if (!copy) return false;
    copy->SetActive(true);
    m.list->emplace_back(&copy->GetTransform());
    return true;
}

void Arrange(const Markers& m) {
    if (!m.layout) return;
    if (auto* layout = m.layout->GetSceneObject().GetComponent<LayoutGroup>()) layout->Arrange();
}

}  // namespace

void Fill(const Markers& m, int count) {
    if (!m.list) return;
    bool made = false;
    while (static_cast<int>(m.list->size()) < count && MakeOne(m)) made = true;
    if (made) Arrange(m);
}

Transform* At(const Markers& m, std::size_t index) {
    if (!m.list) return nullptr;
    // Slot 2 needs three entries, hence the + 1.
    Fill(m, static_cast<int>(index) + 1);
    return index < m.list->size() ? (*m.list)[index].Get() : nullptr;
}

Transform* Child(const Markers& m, std::size_t index) {
    if (!m.layout) return nullptr;
    bool made = false;
    const int i = static_cast<int>(index);
    while (m.layout->ChildCount() <= i && MakeOne(m)) made = true;
    if (made) Arrange(m);
    return i < m.layout->ChildCount() ? m.layout->GetChild(i) : nullptr;
}

}  // namespace gulch::halt
