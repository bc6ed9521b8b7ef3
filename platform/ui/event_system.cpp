/*
 * Tracks a fixed number of pressed pointers and turns raw down, move and up calls into handler
 * events. PointerDown picks a press target and a drag target from the graphic hit and stores them
 * in a free slot; later calls with the same id look that slot up, so events keep going to those
 * targets wherever the pointer moves. Once a drag passes to another handler, the press target is
 * dropped and no click can follow. Release, cancel and scene unload free the slot.
 */
#include "platform/ui/event_system.h"

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_pass.h"

namespace gulch::ui {

namespace {

PointerHandler* AsHandler(Behaviour* b) { return b ? dynamic_cast<PointerHandler*>(b) : nullptr; }

// The nearest selectable at or above the graphic (it gets presses and clicks).
Behaviour* PressTarget(Graphic* g) {
    if (!g) return nullptr;
    // A disabled selectable is passed over for one higher up, but one that is merely not
    // interactable still takes the press.
    for (Transform* t = &g->GetTransform(); t; t = t->Parent())
        for (auto& c : t->GetSceneObject().Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsEnabled()) return s;
    return nullptr;
}

// The nearest handler at or above the graphic that takes drags.
Behaviour* DragTarget(Graphic* g) {
    if (!g) return nullptr;
    for (Transform* t = &g->GetTransform(); t; t = t->Parent())
        for (auto& c : t->GetSceneObject().Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->HandlesDrag()) return static_cast<Behaviour*>(c.get());
        }
    return nullptr;
}

PointerEvent MakeEvent(int id, Vec2 pos, Vec2 press, Vec2 last) { return {id, pos, press, pos - last}; }

}  // namespace

EventSystem::Pointer* EventSystem::Find(int id) {
    for (auto& p : pointers_)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int id) const {
    for (auto& p : pointers_)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

bool EventSystem::IsPointerTaken(int id) const { return Find(id) != nullptr; }

bool EventSystem::PointerDown(int id, float x, float y) {
    // A repeated down without a release ends the earlier press first, so an id doesn't hold two
    // slots.
    if (Find(id)) PointerCancel(id);
    Vec2 pos(x, y);
    Graphic* hit = Raycast(pos);
    Behaviour* press = PressTarget(hit);
    // Pressing anywhere but the focused field ends its edit.
    if (InputField* f = FocusedInputField(); f && f != press) f->DeactivateInputField();
    // Checked after the focus change, so a press on empty space also ends an edit.
    if (!hit) return false;
    Pointer* p = nullptr;
    for (auto& slot : pointers_)
        if (!slot.down) {
            p = &slot;
            break;
        }
    if (!p) {
        log::Warning("ui: more than {} pointers down; pointer {} ignored", kMaxPointers, id);
        return true;  // it is still over the UI: keep it from the joystick
    }
    *p = Pointer{};
    p->id = id;
    p->down = true;
    p->pressPosition = p->last = pos;
    p->press = press;
    p->drag = DragTarget(hit);
    if (PointerHandler* h = AsHandler(press)) h->OnPointerDown(MakeEvent(id, pos, pos, pos));
    return true;
}

bool EventSystem::PointerMove(int id, float x, float y) {
    Pointer* p = Find(id);
    if (!p) return false;
    Vec2 pos(x, y);
    PointerEvent e = MakeEvent(id, pos, p->pressPosition, p->last);
    p->last = pos;
    Behaviour* drag = p->drag.Get();
    Behaviour* press = p->press.Get();
    // A target that is both pressed and dragged starts at the first movement. Otherwise, with a
    // threshold of 10, a press at (100, 100) ignores a move to (106, 100) and starts at (100,
    // 112), where the first OnDrag delta becomes (0, 12).
    if (!p->dragging && drag && e.delta != Vec2(0.f) &&
        (drag == press || glm::length(pos - p->pressPosition) >= dragThreshold)) {
        p->dragging = true;
        AsHandler(drag)->OnBeginDrag(e);
        // The content follows the finger from where it went down, not from the threshold.
        e.delta = pos - p->pressPosition;
        if (press && press != drag) {
            // A drag that leaves a button is a scroll, not a tap.
            AsHandler(press)->OnPointerUp(e);
            p->press.Reset();
        }
    }
    if (p->dragging && drag) AsHandler(drag)->OnDrag(e);
    return true;
}

bool EventSystem::PointerUp(int id, float x, float y) {
    Pointer* p = Find(id);
    if (!p) return false;
    Vec2 pos(x, y);
    // Runs the last stretch as a move first, so a release far from the last position can still
    // become a drag that cancels the press.
    if (pos != p->last) PointerMove(id, x, y);
    PointerEvent e = MakeEvent(id, pos, p->pressPosition, p->last);
    if (Behaviour* drag = p->drag.Get(); drag && p->dragging) AsHandler(drag)->OnEndDrag(e);
    if (Behaviour* press = p->press.Get()) {
        PointerHandler* h = AsHandler(press);
        h->OnPointerUp(e);
        // The hit test runs again at the release point: sliding off the target before letting go
        // gives no click.
        if (PressTarget(Raycast(pos)) == press) h->OnPointerClick(e);
    }
    *p = Pointer{};
    return true;
}

// Ends the drag and the press like a release, but at the last known position and with a zero
// delta.
void EventSystem::PointerCancel(int id) {
    Pointer* p = Find(id);
    if (!p) return;
    PointerEvent e = MakeEvent(id, p->last, p->pressPosition, p->last);
    if (Behaviour* drag = p->drag.Get(); drag && p->dragging) AsHandler(drag)->OnEndDrag(e);
    if (PointerHandler* h = AsHandler(p->press.Get())) h->OnPointerUp(e);
    *p = Pointer{};
}

// Empties the slots without sending the handlers an up or an end of drag.
void EventSystem::OnSceneUnload(Engine&) { pointers_.fill(Pointer{}); }

// A repeated call adds nothing and returns the event system already there.
EventSystem& Install(Engine& engine) {
    if (!engine.GetSystem<LayoutPass>()) engine.AddSystem(std::make_unique<LayoutPass>());
    if (auto* es = engine.GetSystem<EventSystem>()) return *es;
    return *engine.AddSystem(std::make_unique<EventSystem>());
}

}  // namespace gulch::ui
