/*
 * Holds the pause menu's state and draws it, while acting on a choice is left to the caller.
 * Layout is the one source of button rectangles for both Draw and HitTest, so what is seen and
 * what is pressed agree.
 */
#include "platform/render/window/pause_menu.h"

#include <algorithm>

namespace gulch::window {

namespace {
// The order must match the cases of ActionAt, since one index picks both label and action.
constexpr const char* kLabels[PauseMenu::kButtons] = {"Resume", "Settings", "Quit"};

void Fill(render::Renderer& r, const render::Rect& rect, const Color& color, const char* sprite = "rounded") {
    render::Quad q;
    q.rect = rect;
    q.color = color;
    // When the sprite is not found, the quad is still drawn, as a plain rectangle.
    if (auto s = r.FindSprite(sprite)) {
        q.texture = s->texture;
        q.uv = s->uv;
    }
    r.DrawQuad(q);
}
}  // namespace

void PauseMenu::Open() {
    open_ = true;
    selected_ = 0;
    settingsNote_ = false;
}

std::array<render::Rect, PauseMenu::kButtons> PauseMenu::Layout(Vec2 size) {
    const float unit = std::min(size.x, size.y);
    const float w = unit * 0.6f, h = unit * 0.12f, gap = unit * 0.04f;
    const float total = kButtons * h + (kButtons - 1) * gap;
    const float x = (size.x - w) * 0.5f;
    // The column is centred and filled downwards from its top edge. For 1000x800 the unit is 800,
    // so buttons are 480x96 with gaps of 32, the total is 352 and top starts at 576; the buttons'
    // lower edges are at 480, 352 and 224.
    float top = (size.y + total) * 0.5f;
    std::array<render::Rect, kButtons> out{};
    for (int i = 0; i < kButtons; ++i) {
        out[static_cast<std::size_t>(i)] = {x, top - h, w, h};
        top -= h + gap;
    }
    return out;
}

PauseMenu::Action PauseMenu::ActionAt(int index) {
    switch (index) {
        case 0: return Action::Resume;
        case 1: return Action::Settings;
        case 2: return Action::Quit;
        default: return Action::None;
    }
}

PauseMenu::Action PauseMenu::HitTest(Vec2 size, Vec2 point) {
    auto rects = Layout(size);
    for (int i = 0; i < kButtons; ++i)
        if (rects[static_cast<std::size_t>(i)].Contains(point)) return ActionAt(i);
    return Action::None;
}

// The remainder of a negative number is negative in C++, hence the added kButtons: from 0, a step
// of -1 gives -1, then 2, the last button.
void PauseMenu::MoveSelection(int delta) { selected_ = ((selected_ + delta) % kButtons + kButtons) % kButtons; }

void PauseMenu::Draw(render::Renderer& r, render::FontId font, Vec2 size) const {
    if (!open_) return;
    Fill(r, {0, 0, size.x, size.y}, Color(0, 0, 0, 0.55f), "white");
    auto rects = Layout(size);
    render::TextStyle style;
    style.halign = render::HAlign::Center;
    style.valign = render::VAlign::Middle;
    for (int i = 0; i < kButtons; ++i) {
        const render::Rect& b = rects[static_cast<std::size_t>(i)];
        const bool lit = i == selected_;
        Fill(r, b, lit ? Color(1.f, 0.85f, 0.29f) : Color(0.97f, 0.95f, 0.92f));
        style.size = b.h * 0.5f;
        style.color = Color(0.17f, 0.17f, 0.19f);
        if (font) r.DrawText(font, kLabels[i], {b.x + b.w * 0.5f, b.y + b.h * 0.5f}, style);
    }
    if (settingsNote_ && font) {
        const render::Rect& last = rects.back();
        style.size = last.h * 0.3f;
        style.color = Color::White();
        r.DrawText(font, "Settings are not available yet", {size.x * 0.5f, last.y - last.h * 0.6f}, style);
    }
}

}  // namespace gulch::window
