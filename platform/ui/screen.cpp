/*
 * Keeps the screen size and the sprite size lookup as shared state; a new size is stored before
 * the layout refresh that depends on it.
 */
#include "platform/ui/screen.h"

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_pass.h"

namespace gulch::ui {

namespace {
Vec2 g_screen{1080.f, 1920.f};
SpriteSizeResolver& Resolver() {
    static SpriteSizeResolver r;
    return r;
}
}  // namespace

void SetScreenSize(float width, float height) {
    // Written as negations so that NaN is rejected too; the previous size then stays.
    if (!(width > 0) || !(height > 0)) {
        log::Warning("ui: ignoring screen size {}x{}", width, height);
        return;
    }
    g_screen = {width, height};
    RefreshLayout();
}

Vec2 ScreenSize() { return g_screen; }

void SetSpriteSizeResolver(SpriteSizeResolver resolver) { Resolver() = std::move(resolver); }

bool SpriteSize(std::string_view sprite, Vec2& size) {
    auto& r = Resolver();
    return r && r(sprite, size);
}

}  // namespace gulch::ui
