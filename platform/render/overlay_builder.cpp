/*
 * Cuts each quad down to its filled part and appends it as loose triangles for one vertex buffer.
 * AddQuad finds the visible polygon in a unit square, so positions and texture coordinates are cut
 * alike; Emit then picks the batch and writes the vertices. Only the last batch can still grow, so
 * quads keep the order they were added in. Clear has to run between frames, or the old quads stay
 * in the lists.
 */
#include "platform/render/overlay_builder.h"

#include <algorithm>
#include <cmath>

namespace gulch::render {

namespace {

// Opacity scales alpha only, before the clamp: alpha 0.8 at opacity 0.5 gives 0.4, stored as 102.
Color32 ToColor32(const Color& c, float opacity) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a * opacity)};
}

// Point on the border of the square [-1,1]² in direction `degrees` (0 = +x, counter-clockwise).
Vec2 SquareBorder(float degrees) {
    float a = degrees * kDeg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    // The larger component becomes 1, so 45° gives the corner (1, 1). That component is at least
    // about 0.7, so the division never meets zero.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void OverlayBuilder::Clear() {
    vertices_.clear();
    batches_.clear();
}

void OverlayBuilder::AddQuad(const Quad& q, const Mat4* world) {
    if (q.rect.w == 0 || q.rect.h == 0 || q.color.a * q.opacity <= 0) return;
    float amount = q.fill == FillMethod::None ? 1.f : Clamp01(q.fillAmount);
    if (amount <= 0) return;

    // Work in the unit square t ∈ [0,1]²; rect and uv are both affine images of it.
    auto place = [&](Vec2 t, Vec2& pos, Vec2& uv) {
        pos = {q.rect.x + t.x * q.rect.w, q.rect.y + t.y * q.rect.h};
        uv = {q.uv.x + t.x * q.uv.w, q.uv.y + t.y * q.uv.h};
    };
    // At most seven are used: the centre, the start, four corners and the end.
    Vec2 pos[8], uv[8];
    if (q.fill == FillMethod::Radial360 && amount < 1.f) {
        float start = q.fillOrigin == FillOrigin::Right ? 0.f
                      : q.fillOrigin == FillOrigin::Top ? 90.f
                      : q.fillOrigin == FillOrigin::Left ? 180.f : 270.f;
        // Top, clockwise, amount 0.25: start 90 and sweep -90, so the fan runs from the top middle
        // over the corner at 45° to the right middle.
        float sweep = 360.f * amount * (q.fillClockwise ? -1.f : 1.f);
        int n = 0;
        place({0.5f, 0.5f}, pos[n], uv[n]);
        ++n;
        auto border = [&](float deg) {
            Vec2 s = SquareBorder(deg);
            place(s * 0.5f + 0.5f, pos[n], uv[n]);
            ++n;
        };
        border(start);
        // Corners of the square inside the sweep keep the fan exact on the border.
        // The start is an edge middle, so the corners lie at odd multiples of 45°.
        for (float offset : {45.f, 135.f, 225.f, 315.f}) {
            if (offset >= std::abs(sweep)) break;
            border(q.fillClockwise ? start - offset : start + offset);
        }
        border(start + sweep);
        Emit(pos, uv, n, q, world);
        return;
    }
    Vec2 lo{0, 0}, hi{1, 1};
    if (q.fill == FillMethod::Horizontal) {
        // Right at 0.25 keeps x from 0.75 to 1; uv is cut the same way, so the image is cropped,
        // not squeezed.
        if (q.fillOrigin == FillOrigin::Right) lo.x = 1.f - amount; else hi.x = amount;
    } else if (q.fill == FillMethod::Vertical) {
        if (q.fillOrigin == FillOrigin::Top) lo.y = 1.f - amount; else hi.y = amount;
    }
    place({lo.x, lo.y}, pos[0], uv[0]);
    place({hi.x, lo.y}, pos[1], uv[1]);
    place({hi.x, hi.y}, pos[2], uv[2]);
    place({lo.x, hi.y}, pos[3], uv[3]);
    Emit(pos, uv, 4, q, world);
}

void OverlayBuilder::Emit(const Vec2* corners, const Vec2* uvs, int count, const Quad& q, const Mat4* world) {
    const bool isWorld = world != nullptr;
    float page = 0;
    OverlayBatch* open = batches_.empty() || batches_.back().world != isWorld ? nullptr : &batches_.back();
    if (open && open->texture.value == q.texture.value) {
        page = 0;
    } else if (open && open->hasSecond && open->second.value == q.texture.value) {
        page = 1;
    } else if (open && !open->hasSecond) {
        // A new texture takes the free second place: of quads A, B, A, C the first three share a
        // batch and C starts another.
        open->second = q.texture;
        open->hasSecond = true;
        page = 1;
    } else {
        OverlayBatch b;
        b.texture = q.texture;
        b.world = isWorld;
        b.first = static_cast<std::uint32_t>(vertices_.size());
        batches_.push_back(b);
    }
    OverlayVertex v;
    v.page = page;
    v.color = ToColor32(q.color, q.opacity);
    if (q.clip) v.clip = {q.clipRect.x, q.clipRect.y, q.clipRect.x + q.clipRect.w, q.clipRect.y + q.clipRect.h};
    auto push = [&](int i) {
        Vec3 p(corners[i], 0.f);
        // The resulting w is dropped without a divide, so `world` has to be affine.
        if (world) p = Vec3(*world * Vec4(p, 1.f));
        v.position = p;
        v.uv = uvs[i];
        vertices_.push_back(v);
    };
    // Both shapes are convex fans from their first point (a quad from a corner).
    for (int i = 1; i + 1 < count; ++i) {
        push(0);
        push(i);
        push(i + 1);
    }
    batches_.back().count = static_cast<std::uint32_t>(vertices_.size()) - batches_.back().first;
}

}  // namespace gulch::render
