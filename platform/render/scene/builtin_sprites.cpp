/*
 * Paints a fixed set of named icons from distance functions and packs them into a renderer's
 * atlas. Circle, Box, Segment and Triangle give the signed distance from a point to a shape; min
 * joins shapes, max intersects them, and abs turns an edge into a ring. Paint picks the shapes for
 * a name and layers them back to front on a Canvas, which turns distance into pixel cover and
 * blends. DrawBuiltinSprite does this for one sprite on a canvas of its own, so AddBuiltinSprites
 * can run it on several threads before it hands over the images.
 */
#include "platform/render/scene/builtin_sprites.h"

#include "platform/core/log.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace gulch {

namespace {

constexpr int kSpriteSize = 64;
// The order here is the order in which sprites are packed. A name also needs its branch in Paint,
// or its image comes out empty.
constexpr std::array<std::string_view, 20> kNames{
    "white", "circle", "rounded", "pad_ring", "arrow",
    "coin", "wood", "dragonfruit", "apple", "beer", "stone", "revolver", "shotgun", "hay",
    "emoji_happy", "emoji_sad", "emoji_angry", "heart", "star", "rays"};

// Signed distances in sprite units (the sprite spans -1..1, y up); negative inside.
using Sdf = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the outer size, rounding included: the box is shrunk by `round` and the distance grown
// back by it. Half 0.97 with round 0.45 still reaches 0.97, with straight sides from -0.52 to
// 0.52. `round` must not exceed the smaller half.
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
    Vec2 d = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f) - round;
}
// A line with round ends of radius r. The ends must differ, since equal ones divide zero by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - r;
}
// Triangle as the intersection of three half planes (a, b, c counter-clockwise).
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto edge = [&](Vec2 u, Vec2 v) {
        Vec2 e = v - u;
        // The edge turned a quarter to the right, which points out of a counter-clockwise
        // triangle. With clockwise corners the three normals point inwards and no point counts as
        // inside.
        Vec2 n = glm::normalize(Vec2(e.y, -e.x));
        return glm::dot(p - u, n);
    };
    return std::max({edge(a, b), edge(b, c), edge(c, a)});
}

// A triangle whatever the winding of its corners.
float AnyTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    Vec2 u = b - a, v = c - a;
    // The cross product is negative for clockwise corners; swapping two of them restores the order
    // Triangle needs.
    return u.x * v.y - u.y * v.x >= 0 ? Triangle(p, a, b, c) : Triangle(p, a, c, b);
}

// Angles run clockwise from straight up, so 0 degrees is (0, radius) and 90 is (radius, 0).
Vec2 Polar(float radius, float degrees) {
    float r = glm::radians(degrees);
    return {radius * std::sin(r), radius * std::cos(r)};
}

// A five-pointed star, points up: ten triangles from the centre.
float Star(Vec2 p) {
    float d = 1e9f;
    for (int k = 0; k < 5; ++k) {
        // Neighbouring points share an inner corner: the right one of k = 0 and the left one of k
        // = 1 both lie at 36 degrees.
        Vec2 tip = Polar(0.95f, 72.f * k), left = Polar(0.4f, 72.f * k - 36.f), right = Polar(0.4f, 72.f * k + 36.f);
        d = std::min({d, AnyTriangle(p, {0, 0}, left, tip), AnyTriangle(p, {0, 0}, tip, right)});
    }
    return d;
}

// Twelve rays from the centre, for a glow behind a reward.
float Rays(Vec2 p) {
    float d = 1e9f;
    // Each ray is 12 degrees wide and they start 30 apart, which leaves gaps of 18. The ray of k =
    // 1 spans 24 to 36 degrees.
    for (int k = 0; k < 12; ++k) d = std::min(d, AnyTriangle(p, {0, 0}, Polar(1.f, 30.f * k - 6.f), Polar(1.f, 30.f * k + 6.f)));
    // Cuts the flat outer ends to an arc, just inside the sprite's border.
    return std::max(d, Circle(p, {0, 0}, 0.98f));
}

// Takes 0xRRGGBB; the casts keep the low byte of each shift, so 0xF7C531 gives 247, 197, 49.
Color32 Rgb(std::uint32_t hex, std::uint8_t a = 255) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex), a};
}

// A square image that shapes are painted onto in call order, later ones on top. Colours are stored
// unmultiplied by alpha.
class Canvas {
public:
    // Starts as white with zero alpha. The white does not tint what is painted, because Blend
    // weights the old colour by its alpha.
    explicit Canvas(int size) : size_(size), px_(static_cast<std::size_t>(size * size), Color32{255, 255, 255, 0}) {}

    // Paints `color` where the distance is negative, antialiased over one pixel.
    void Fill(const Sdf& sdf, Color32 color) {
        // One pixel's width in sprite units: 2 / 64 = 0.03125 at size 64.
        const float pixel = 2.f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                // Samples the pixel's centre. Row 0 is the top, so y is flipped: at size 64 the
                // first pixel is at (-0.984, 0.984).
                Vec2 p{(x + 0.5f) * pixel - 1.f, 1.f - (y + 0.5f) * pixel};
                // Cover is 0.5 on the edge itself, 1 from half a pixel inside and 0 from half a
                // pixel outside. This relies on the distance being in sprite units, so a scaled
                // distance gives a narrower or wider soft edge.
                float cover = Clamp01(0.5f - sdf(p) / pixel) * (color.a / 255.f);
                if (cover > 0) Blend(px_[static_cast<std::size_t>(y * size_ + x)], color, cover);
            }
    }
    void Outline(const Sdf& sdf, float thickness, Color32 color) {
        // The band is centred on the edge, half the thickness to each side: a circle of radius 0.9
        // with thickness 0.08 covers 0.86 to 0.94.
        Fill([&](Vec2 p) { return std::abs(sdf(p)) - thickness * 0.5f; }, color);
    }
    // Moves the pixels out, so it has to be the last call on a canvas; a later Fill would write
    // into an empty vector.
    std::vector<Color32> Take() { return std::move(px_); }

private:
    static void Blend(Color32& dst, Color32 src, float a) {
        float da = dst.a / 255.f;
        // Source over destination: the new layer hides the old one by its own alpha. Half cover
        // over an opaque pixel gives 0.5 + 1 * 0.5 = 1, still opaque.
        float oa = a + da * (1 - a);
        auto mix = [&](std::uint8_t d, std::uint8_t s) {
            // Dividing by the resulting alpha turns the weighted sum back into a plain colour, a
            // mean of the two that stays within a byte. Both alphas at zero would divide by zero,
            // hence the test.
            return static_cast<std::uint8_t>(std::lround(oa > 0 ? (s * a + d * da * (1 - a)) / oa : 0));
        };
        dst = {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
    }
    int size_;
    std::vector<Color32> px_;
};

void Face(Canvas& c, Color32 skin, int mood) {
    c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.9f); }, skin);
    c.Outline([](Vec2 p) { return Circle(p, {0, 0}, 0.9f); }, 0.08f, Rgb(0x8A5A10));
    Color32 ink = Rgb(0x3A2414);
    c.Fill([](Vec2 p) { return Circle(p, {-0.3f, 0.22f}, 0.11f); }, ink);
    c.Fill([](Vec2 p) { return Circle(p, {0.3f, 0.22f}, 0.11f); }, ink);
    if (mood == 0) {  // smile: the lower half of a ring
        // Keeps the part of the ring below y = -0.1.
        c.Fill([](Vec2 p) { return std::max(std::abs(Circle(p, {0, 0}, 0.5f)) - 0.07f, p.y + 0.1f); }, ink);
    } else if (mood == 1) {  // frown
        // Keeps the part of a lower ring above y = -0.45, an arc that peaks at about y = -0.33.
        c.Fill([](Vec2 p) { return std::max(std::abs(Circle(p, {0, -0.75f}, 0.42f)) - 0.07f, -p.y - 0.45f); }, ink);
    } else {  // angry: brows and a flat mouth
        // The brows drop from 0.5 at the outer end to 0.38 near the middle.
        c.Fill([](Vec2 p) { return Segment(p, {-0.5f, 0.5f}, {-0.15f, 0.38f}, 0.06f); }, ink);
        c.Fill([](Vec2 p) { return Segment(p, {0.5f, 0.5f}, {0.15f, 0.38f}, 0.06f); }, ink);
        c.Fill([](Vec2 p) { return Segment(p, {-0.3f, -0.4f}, {0.3f, -0.4f}, 0.07f); }, ink);
    }
}

// Returns false for an unknown name and leaves the canvas untouched. Within a branch the order of
// the fills matters, as each one covers those before it.
bool Paint(Canvas& c, std::string_view name) {
    if (name == "white") {
        // A constant distance of -1 gives full cover on every pixel, with no soft border.
        c.Fill([](Vec2) { return -1.f; }, Rgb(0xFFFFFF));
    } else if (name == "circle") {
        c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.97f); }, Rgb(0xFFFFFF));
    } else if (name == "rounded") {
        c.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.97f, 0.97f}, 0.45f); }, Rgb(0xFFFFFF));
    } else if (name == "pad_ring") {
        c.Fill([](Vec2 p) { return std::abs(Circle(p, {0, 0}, 0.82f)) - 0.13f; }, Rgb(0xFFFFFF));
    } else if (name == "arrow") {
        c.Fill([](Vec2 p) {
            // The shaft's top is at y = 0.12 and the head's base at 0.1; the overlap keeps the
            // join closed.
            return std::min(Triangle(p, {-0.75f, 0.1f}, {0.75f, 0.1f}, {0, 0.9f}), Box(p, {0, -0.4f}, {0.25f, 0.52f}));
        }, Rgb(0xFFFFFF));
    } else if (name == "coin") {
        c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.92f); }, Rgb(0xD69A16));
        c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.74f); }, Rgb(0xF7C531));
        c.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.1f, 0.45f}); }, Rgb(0xD69A16));
        c.Fill([](Vec2 p) { return std::abs(Circle(p, {0, 0.12f}, 0.2f)) - 0.06f; }, Rgb(0xD69A16));
    } else if (name == "wood") {
        c.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.85f, 0.4f}, 0.3f); }, Rgb(0xA8703F));
        c.Fill([](Vec2 p) { return Circle(p, {0.62f, 0}, 0.34f); }, Rgb(0xD39B5F));
        c.Outline([](Vec2 p) { return Circle(p, {0.62f, 0}, 0.18f); }, 0.06f, Rgb(0x6E4423));
    } else if (name == "dragonfruit") {
        c.Fill([](Vec2 p) { return Triangle(p, {-0.2f, 0.4f}, {0.2f, 0.4f}, {0, 0.95f}); }, Rgb(0x57B847));
        // Scaling p squashes the circle, and its centre with it: the body sits at y = -0.15 / 1.25
        // = -0.12 and is 0.576 high to each side.
        c.Fill([](Vec2 p) { return Circle(p * Vec2(1.f, 1.25f), {0, -0.15f}, 0.72f); }, Rgb(0xF0609E));
        c.Fill([](Vec2 p) { return Triangle(p, {-0.85f, -0.1f}, {-0.45f, 0.05f}, {-0.7f, 0.3f}); }, Rgb(0x57B847));
        c.Fill([](Vec2 p) { return Triangle(p, {0.45f, 0.05f}, {0.85f, -0.1f}, {0.7f, 0.3f}); }, Rgb(0x57B847));
    } else if (name == "apple") {
        c.Fill([](Vec2 p) { return std::min(Circle(p, {-0.28f, -0.1f}, 0.62f), Circle(p, {0.28f, -0.1f}, 0.62f)); },
               Rgb(0xE2453C));
        c.Fill([](Vec2 p) { return Segment(p, {0, 0.4f}, {0.08f, 0.85f}, 0.06f); }, Rgb(0x6E4423));
        c.Fill([](Vec2 p) { return Circle(p * Vec2(1.f, 1.8f), {0.32f, 1.25f}, 0.2f); }, Rgb(0x57B847));
    } else if (name == "beer") {
        // The handle comes first so that the glass, whose right side is at x = 0.4, hides the
        // handle's left side.
        c.Outline([](Vec2 p) { return Box(p, {0.55f, -0.15f}, {0.22f, 0.3f}, 0.15f); }, 0.12f, Rgb(0xF7F3EA));
        c.Fill([](Vec2 p) { return Box(p, {-0.1f, -0.2f}, {0.5f, 0.65f}, 0.1f); }, Rgb(0xF5B92E));
        c.Fill([](Vec2 p) {
            return std::min({Circle(p, {-0.4f, 0.5f}, 0.25f), Circle(p, {0.0f, 0.58f}, 0.28f), Circle(p, {0.3f, 0.5f}, 0.22f)});
        }, Rgb(0xF7F3EA));
    } else if (name == "stone") {
        c.Fill([](Vec2 p) { return Box(p, {0, -0.1f}, {0.7f, 0.5f}, 0.4f); }, Rgb(0x9DA3A8));
        c.Fill([](Vec2 p) { return Circle(p, {-0.25f, 0.05f}, 0.18f); }, Rgb(0xB8C0C8));
    } else if (name == "revolver") {
        c.Fill([](Vec2 p) { return Box(p, {0.2f, 0.25f}, {0.7f, 0.14f}, 0.04f); }, Rgb(0x4A4F57));
        c.Fill([](Vec2 p) { return Box(p, {-0.1f, 0.2f}, {0.22f, 0.2f}, 0.06f); }, Rgb(0x2B2B30));
        c.Fill([](Vec2 p) { return Segment(p, {-0.35f, 0.05f}, {-0.6f, -0.7f}, 0.16f); }, Rgb(0x6E4423));
    } else if (name == "shotgun") {
        c.Fill([](Vec2 p) { return Segment(p, {-0.2f, 0.2f}, {0.95f, 0.45f}, 0.07f); }, Rgb(0x4A4F57));
        c.Fill([](Vec2 p) { return Segment(p, {-0.2f, 0.08f}, {0.9f, 0.3f}, 0.06f); }, Rgb(0x2B2B30));
        c.Fill([](Vec2 p) { return Triangle(p, {-0.95f, -0.35f}, {-0.2f, 0.0f}, {-0.3f, 0.25f}); }, Rgb(0x6E4423));
    } else if (name == "hay") {
        c.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.85f, 0.55f}, 0.12f); }, Rgb(0xF2CE5B));
        for (float x : {-0.45f, 0.45f})
            c.Fill([x](Vec2 p) { return Box(p, {x, 0}, {0.06f, 0.56f}); }, Rgb(0xA8302B));
        for (float y : {-0.25f, 0.f, 0.25f})
            c.Fill([y](Vec2 p) { return Box(p, {0, y}, {0.8f, 0.02f}); }, Rgb(0xD4A93A));
    } else if (name == "emoji_happy") {
        Face(c, Rgb(0xFFD84A), 0);
    } else if (name == "emoji_sad") {
        Face(c, Rgb(0x9FD8EF), 1);
    } else if (name == "emoji_angry") {
        Face(c, Rgb(0xF28C28), 2);
    } else if (name == "heart") {
        c.Fill([](Vec2 p) {
            // The circles overlap at x = 0 and the triangle's top edge runs through both, so the
            // union has no hole.
            return std::min({Circle(p, {-0.38f, 0.3f}, 0.45f), Circle(p, {0.38f, 0.3f}, 0.45f),
                             Triangle(p, {-0.8f, 0.12f}, {0, -0.9f}, {0.8f, 0.12f})});
        }, Rgb(0xE2453C));
    } else if (name == "star") {
        c.Fill(Star, Rgb(0xFFFFFF));
    } else if (name == "rays") {
        c.Fill(Rays, Rgb(0xFFFFFF));
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::span<const std::string_view> BuiltinSpriteNames() { return kNames; }

std::vector<Color32> DrawBuiltinSprite(std::string_view name, int size) {
    // Stops before the pixel width would be divided by zero; the caller sees the same empty result
    // as for an unknown name.
    if (size <= 0) return {};
    Canvas c(size);
    if (!Paint(c, name)) return {};
    return c.Take();
}

bool AddBuiltinSprites(render::Renderer& renderer) {
    // One flat colour needs few pixels, so "white" takes less of the atlas.
    auto sizeOf = [](std::string_view name) { return name == "white" ? 8 : kSpriteSize; };
    // Painting is pure per sprite and the start waits on it: the sprites are painted on a few
    // threads at once, then packed in their fixed order, so the atlas comes out the same.
    const std::size_t count = std::size(kNames);
    // Sized up front: each thread assigns its own elements and the outer vector never reallocates,
    // so no lock is needed.
    std::vector<std::vector<Color32>> images(count);
    // hardware_concurrency may return 0 when the count is unknown; the lower bound keeps the
    // stride below from being zero.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> painters;
    for (std::size_t t = 1; t < threads; ++t)
        painters.emplace_back([&, t] {
            // Thread t takes each threads-th sprite from t on, so no two share one: with 8
            // threads, thread 3 paints 3, 11 and 19.
            for (std::size_t i = t; i < count; i += threads) images[i] = DrawBuiltinSprite(kNames[i], sizeOf(kNames[i]));
        });
    // The calling thread paints share 0, which is why the painters start at 1.
    for (std::size_t i = 0; i < count; i += threads) images[i] = DrawBuiltinSprite(kNames[i], sizeOf(kNames[i]));
    // The painters write to `images` and use locals by reference, so they must finish before the
    // images are read or the function returns.
    for (std::thread& p : painters) p.join();
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        const int size = sizeOf(kNames[i]);
        // A sprite that is refused does not stop the rest; the failure is kept in `ok` and logged
        // once at the end.
        if (!renderer.AddSprite(kNames[i], size, size, images[i])) ok = false;
    }
    if (!ok) log::Error("Sprites: some built-in sprites did not fit the atlas");
    return ok;
}

}  // namespace gulch
