/*
 * Keeps a highlight index over a panel's interactable buttons and turns input into moves, presses
 * and closing. Top finds the panel that should receive the input. Buttons are collected anew on
 * each use, so the index refers to a list that can shrink or grow between calls and is wrapped
 * into range every time. LateUpdate then scales the buttons to match.
 */
#include "ui/navigable_panel.h"

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace gulch {

GULCH_DEFINE(NavigablePanel) {
    t.Field("closeOnBack", &NavigablePanel::closeOnBack);
    t.Field("selected", &NavigablePanel::selected);
    t.Op("Move", &NavigablePanel::Move);
    t.Op("Submit", &NavigablePanel::Submit);
    t.Op("Back", &NavigablePanel::Back);
}

NavigablePanel* NavigablePanel::Top() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    NavigablePanel* top = nullptr;
    int topOrder = 0;
    for (NavigablePanel* p : engine->FindObjectsOfType<NavigablePanel>()) {
        if (!p->IsActiveAndEnabled()) continue;
        Canvas* c = p->GetSceneObject().GetComponent<Canvas>();
        // A panel without an enabled canvas of its own counts as order 0.
        int order = c && c->IsEnabled() ? c->sortingOrder : 0;
        // The comparison is strict, so the first panel found wins a tie; the test for no panel yet
        // lets a negative order be chosen.
        if (!top || order > topOrder) top = p, topOrder = order;
    }
    return top;
}

std::vector<Button*> NavigablePanel::Buttons() const {
    std::vector<Button*> out;
    for (Button* b : GetSceneObject().GetComponentsInChildren<Button>())
        if (b->IsInteractable()) out.push_back(b);
    return out;
}

Button* NavigablePanel::Selected() {
    std::vector<Button*> buttons = Buttons();
    if (buttons.empty()) return nullptr;
    int n = static_cast<int>(buttons.size());
    // The remainder of a negative number is not positive in C++, so n is added before the second
    // one: with 4 buttons, -1 becomes 3 and 5 becomes 1.
    selected = ((selected % n) + n) % n;
    return buttons[static_cast<std::size_t>(selected)];
}

bool NavigablePanel::Move(int step) {
    std::vector<Button*> buttons = Buttons();
    if (buttons.empty()) return false;
    int n = static_cast<int>(buttons.size());
    selected = (((selected + step) % n) + n) % n;
    return true;
}

bool NavigablePanel::Submit() {
    Button* b = Selected();
    return b && b->Press();
}

bool NavigablePanel::Back() {
    if (!closeOnBack) return false;
    GetSceneObject().SetActive(false);
    return true;
}

// Each opening starts at the first button.
void NavigablePanel::OnEnable() { selected = 0; }

void NavigablePanel::LateUpdate() {
    Button* current = Selected();
    // Goes past the filter in Buttons(), so a button that is no longer interactable also returns
    // to normal size.
    for (Button* b : GetSceneObject().GetComponentsInChildren<Button>(true))
        b->GetTransform().SetLocalScale(Vec3(b == current ? kHighlightScale : 1.f));
}

}  // namespace gulch
