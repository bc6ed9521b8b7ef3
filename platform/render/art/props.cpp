/*
 * Assembles outdoor props from primitives, mostly along a common path: check the size or count,
 * log and replace a bad value, then append shapes from the ground up. The tree, berry bush and hay
 * field come back as several meshes in one shared space, so their parts can be drawn or left out
 * separately without offsets. Variation comes from a local Scatter started from a constant or from
 * the variant. Each draw advances its state, so adding, removing or reordering draws changes what
 * follows.
 */
#include "platform/render/art/props.h"

#include "platform/core/log.h"
#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gulch::art {
namespace {

using namespace palette;

// Small deterministic generator so props vary without touching the game's random stream.
class Scatter {
public:
    // Unsigned arithmetic wraps, so any seed is valid, and the multiplication pushes neighbouring
    // seeds far apart.
    explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    float Next(float lo, float hi) {
        // A linear congruential step. The low 8 bits, the least random ones in such a generator,
        // are dropped; the remaining 24 fit a float exactly and give a fraction from 0 up to just
        // under 1. A state of 0x80000000 gives 0.5, so Next(2, 4) returns 3.
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_;
};

// The cast makes negative variants usable by wrapping: -1 becomes 16.
std::uint32_t Seed(int variant) { return static_cast<std::uint32_t>(variant) + 17u; }

}  // namespace

MeshData BuildGroundTile(float size) {
    // Written as a negation so that NaN also takes the fallback.
    if (!(size > 0.f)) {
        log::Warning("BuildGroundTile: size {} is not positive; using 24", size);
        size = 24.f;
    }
    MeshData m;
    // The street takes 40% of the tile but at most 6 m: 6 on a 24 m tile, 4 on a 10 m one.
    const float street = std::min(6.f, size * 0.4f);
    AddBox(m, At({0, -0.1f, 0}), {size, 0.2f, size}, Sand);
    // The layers end at different heights, sand at 0, footpath at 0.015, street at 0.02 and ruts
    // at 0.025, so crossing surfaces do not flicker against each other.
    AddBox(m, At({0, 0.0075f, 0}), {size, 0.015f, street * 0.45f}, PathLight);  // footpath across
    AddBox(m, At({0, 0.01f, 0}), {street, 0.02f, size}, Dirt);                  // main street
    for (float x : {-street * 0.2f, street * 0.2f})
        AddBox(m, At({x, 0.0125f, 0}), {0.3f, 0.025f, size}, DirtDark);  // wheel ruts
    // Tufts of grass and pebbles keep the sand from reading as one flat sheet.
    Scatter s(7);
    for (int i = 0; i < 14; ++i) {
        // Alternates sides and keeps clear of the road: on a 24 m tile x lies between 3.6 and 11.6
        // on either side.
        const float side = i % 2 == 0 ? 1.f : -1.f;
        const float x = side * s.Next(street * 0.5f + 0.6f, size * 0.5f - 0.4f);
        const float z = s.Next(-size * 0.5f + 0.4f, size * 0.5f - 0.4f);
        // Indices 0, 3, 6, 9 and 12 become pebbles. Those draw one more number for their yaw, so
        // changing this rule also moves the later pieces.
        if (i % 3 == 0) {
            AddSphere(m, At({x, 0.02f, z}, {0, s.Next(0, 90), 0}, {1.f, 0.5f, 1.f}), 0.12f, 2, 5, StoneDark);
        } else {
            AddCone(m, At({x, 0, z}), 0.14f, 0.3f, 4, Grass);
            AddCone(m, At({x + 0.12f, 0, z + 0.05f}), 0.1f, 0.22f, 4, GrassDark);
        }
    }
    return m;
}

TreeModel BuildTree(int slices, int variant) {
    // The count is also a divisor in the taper below, so it must not be 0.
    if (slices < 1) {
        log::Warning("BuildTree: {} slices; a tree needs at least 1", slices);
        slices = 1;
    }
    TreeModel t;
    t.stumpHeight = 0.25f;
    t.sliceHeight = 0.55f;
    const float r0 = 0.32f, rTop = 0.22f;
    AddFrustum(t.stump, At({0, 0, 0}), r0 + 0.06f, r0, t.stumpHeight, 7, Bark);
    // The stump's cut face shows when the slices above it are gone.
    AddCylinder(t.stump, At({0, t.stumpHeight - 0.01f, 0}), r0 - 0.04f, 0.02f, 7, WoodLight);
    t.slices.resize(static_cast<size_t>(slices));
    for (int i = 0; i < slices; ++i) {
        const float y = t.stumpHeight + t.sliceHeight * static_cast<float>(i);
        // One slice's top radius is the next one's bottom radius, so the trunk tapers without
        // steps: 4 slices go 0.32, 0.295, 0.27, 0.245, 0.22.
        const float ra = Lerp(r0, rTop, static_cast<float>(i) / static_cast<float>(slices));
        const float rb = Lerp(r0, rTop, static_cast<float>(i + 1) / static_cast<float>(slices));
        MeshData& m = t.slices[static_cast<size_t>(i)];
        // The wood fills 0.5 of the 0.55 slice height and the ring fills the last 0.05, so the
        // next slice starts exactly on top.
        AddFrustum(m, At({0, y, 0}), ra, rb, t.sliceHeight - 0.05f, 7, i % 2 == 0 ? Bark : Shade(Bark, 1.15f));
        // A pale ring between slices marks where each stroke will cut.
        AddFrustum(m, At({0, y + t.sliceHeight - 0.05f, 0}), rb + 0.02f, rb + 0.02f, 0.05f, 7, WoodLight);
    }
    // The crown is built at its final height, 0.25 + 4 * 0.55 = 2.45 for 4 slices, so a caller
    // that removes slices has to lower it.
    const float top = t.stumpHeight + t.sliceHeight * static_cast<float>(slices);
    MeshData& c = t.crown;
    AddCylinder(c, At({0, top - 0.05f, 0}), rTop * 0.8f, 0.4f, 6, Bark);  // trunk top into the leaves
    // The remainder keeps the sign of a negative number, so it is shifted before being taken
    // again: -1 gives 2, a poplar.
    switch (((variant % 3) + 3) % 3) {
        case 1:  // pine: stacked cones
            for (int i = 0; i < 3; ++i) {
                const float k = static_cast<float>(i);
                // The cones shrink from 1.1 to 0.82 to 0.54 in radius and start 0.55 apart; being
                // 1.1 tall, each reaches halfway up the next one.
                AddCone(c, At({0, top + 0.1f + 0.55f * k, 0}, {0, 20.f * k, 0}), 1.1f - 0.28f * k, 1.1f, 7,
                        i % 2 == 0 ? LeafDark : Leaf);
            }
            break;
        case 2:  // poplar: one tall oval
            AddSphere(c, At({0, top + 1.1f, 0}, {0, 15.f, 0}, {1.f, 1.7f, 1.f}), 0.8f, 5, 7, Leaf);
            AddSphere(c, At({0.3f, top + 0.6f, 0.25f}, {0, 40.f, 0}), 0.45f, 4, 6, LeafDark);
            break;
        default:  // broadleaf: a clump of three balls
            AddSphere(c, At({0, top + 0.75f, 0}, {0, 10.f, 0}), 0.95f, 5, 8, Leaf);
            AddSphere(c, At({0.65f, top + 0.45f, 0.2f}, {0, 35.f, 0}), 0.6f, 4, 7, LeafDark);
            AddSphere(c, At({-0.55f, top + 0.5f, -0.3f}, {0, 60.f, 0}), 0.62f, 4, 7, Shade(Leaf, 1.1f));
            break;
    }
    return t;
}

BerryBushModel BuildBerryBush(int clusters) {
    // At least one cluster is needed because the angle step divides by the count.
    if (clusters < 1) {
        log::Warning("BuildBerryBush: {} clusters; a bush needs at least 1", clusters);
        clusters = 1;
    }
    BerryBushModel b;
    AddSphere(b.bush, At({0, 0.5f, 0}, {0, 0, 0}, {1.f, 0.85f, 1.f}), 0.6f, 4, 8, LeafDark);
    AddSphere(b.bush, At({0.45f, 0.38f, 0.15f}, {0, 30.f, 0}), 0.4f, 4, 7, Leaf);
    AddSphere(b.bush, At({-0.4f, 0.36f, -0.2f}, {0, 50.f, 0}), 0.42f, 4, 7, Leaf);
    AddSphere(b.bush, At({-0.1f, 0.34f, 0.45f}, {0, 10.f, 0}), 0.36f, 4, 7, Shade(Leaf, 1.1f));
    b.berries.resize(static_cast<size_t>(clusters));
    for (int i = 0; i < clusters; ++i) {
        // Spreads the clusters evenly around the bush. The 0.3 turns the whole ring, so 4 clusters
        // sit at 27, 117, 207 and 297 degrees.
        const float a = 2.f * kPi * (static_cast<float>(i) + 0.3f) / static_cast<float>(clusters);
        // The ring radius of 0.62 lies just beyond the main ball's 0.6, so the berries show on the
        // leaves. Odd clusters sit 0.12 higher.
        const Vec3 c(0.62f * std::sin(a), 0.55f + 0.12f * static_cast<float>(i % 2), 0.62f * std::cos(a));
        MeshData& m = b.berries[static_cast<size_t>(i)];
        const std::array<Vec3, 4> dots{Vec3(0), Vec3(0.12f, 0.06f, 0), Vec3(-0.08f, 0.1f, 0.05f), Vec3(0.03f, -0.1f, 0.06f)};
        for (size_t k = 0; k < dots.size(); ++k)
            AddSphere(m, At(c + dots[k], {0, 30.f * static_cast<float>(k), 0}), 0.085f, 3, 6,
                      k % 2 == 0 ? Hex(0xE0344F) : Hex(0xB8224A));
    }
    return b;
}

HayFieldModel BuildHayField(float width, float depth) {
    // If either side is too small or NaN, both are replaced, so a good width is not kept beside a
    // bad depth.
    if (!(width > 0.5f) || !(depth > 0.5f)) {
        log::Warning("BuildHayField: {} x {} m is too small; using 3 x 3", width, depth);
        width = depth = 3.f;
    }
    HayFieldModel h;
    AddBox(h.field, At({0, 0.04f, 0}), {width, 0.08f, depth}, DirtDark);
    const float hw = width * 0.5f, hd = depth * 0.5f;
    // These two boards extend 0.1 past the field at each end and cover the ends of the side
    // boards, which reach only 0.05 past it.
    AddBox(h.field, At({0, 0.1f, hd}), {width + 0.2f, 0.2f, 0.1f}, WoodDark);
    AddBox(h.field, At({0, 0.1f, -hd}), {width + 0.2f, 0.2f, 0.1f}, WoodDark);
    AddBox(h.field, At({hw, 0.1f, 0}), {0.1f, 0.2f, depth}, WoodDark);
    AddBox(h.field, At({-hw, 0.1f, 0}), {0.1f, 0.2f, depth}, WoodDark);

    Scatter s(3);
    // Rounds down to whole stalks about 0.45 m apart, with at least 2. A 3 m width gives 6 columns
    // in cells of 0.5 m, the first centred at x = -1.25.
    const int cols = std::max(2, static_cast<int>(width / 0.45f));
    const int rows = std::max(2, static_cast<int>(depth / 0.45f));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float x = -hw + (static_cast<float>(c) + 0.5f) * width / static_cast<float>(cols);
            const float z = -hd + (static_cast<float>(r) + 0.5f) * depth / static_cast<float>(rows);
            const float tall = s.Next(0.55f, 0.8f);
            // The stalk's centre is half its height above the soil, which ends at 0.08. The braces
            // make the three random angles draw from left to right.
            AddBox(h.hay, At({x, 0.08f + tall * 0.5f, z}, {s.Next(-8, 8), s.Next(0, 90), s.Next(-8, 8)}),
                   {0.16f, tall, 0.16f}, (r + c) % 2 == 0 ? Hay : HayDark);
            AddCone(h.hay, At({x, 0.08f + tall, z}, {0, 45.f, 0}), 0.11f, 0.16f, 4, Hay);
        }
    }
    return h;
}

MeshData BuildRock(int variant) {
    MeshData m;
    Scatter s(Seed(variant));
    // Gives 2 or 3 stones, and the extra shift keeps this true for negative variants: -1 gives 3.
    const int count = 2 + (((variant % 2) + 2) % 2);
    for (int i = 0; i < count; ++i) {
        const float r = i == 0 ? s.Next(0.45f, 0.6f) : s.Next(0.2f, 0.35f);
        // The angle is drawn for the central stone too, although its distance is 0; skipping that
        // draw would alter the stones after it.
        const float a = s.Next(0, 2.f * kPi);
        const float d = i == 0 ? 0.f : 0.55f;
        // The centre sits at 0.45 r while the flattened stone reaches about 0.7 r down, so its
        // base sinks into the ground instead of balancing on a point.
        AddSphere(m, At({d * std::sin(a), r * 0.45f, d * std::cos(a)}, {s.Next(-10, 10), s.Next(0, 360), 0},
                        {s.Next(1.f, 1.3f), 0.7f, s.Next(0.9f, 1.2f)}),
                  r, 3, 6, i == 0 ? Stone : StoneDark);
    }
    return m;
}

MeshData BuildFence(float length) {
    if (!(length > 0.3f)) {
        log::Warning("BuildFence: length {} is too short; using 2", length);
        length = 2.f;
    }
    MeshData m;
    // Half a post's width is taken off so that the posts end flush with the rails: a 2 m fence has
    // posts at -0.93 and 0.93, and pieces can join end to end.
    const float hx = length * 0.5f - 0.07f;
    for (float x : {-hx, hx}) {
        AddBox(m, At({x, 0.5f, 0}), {0.14f, 1.0f, 0.14f}, WoodDark);
        AddWedge(m, At({x, 1.0f, 0}, {0, 0, 0}), {0.14f, 0.08f, 0.14f}, WoodDark);
    }
    AddBox(m, At({0, 0.42f, 0.04f}), {length, 0.12f, 0.05f}, Wood);
    AddBox(m, At({0, 0.8f, 0.04f}), {length, 0.12f, 0.05f}, Wood);
    return m;
}

MeshData BuildRails(float length) {
    if (!(length > 0.5f)) {
        log::Warning("BuildRails: length {} is too short; using 4", length);
        length = 4.f;
    }
    MeshData m;
    // The layers stack without gaps: ballast up to 0.06, sleepers up to 0.18, rails up to 0.26,
    // and the wider rail head from 0.25 to 0.28.
    AddBox(m, At({0, 0.03f, 0}), {2.6f, 0.06f, length}, StoneDark);  // ballast
    const int sleepers = std::max(1, static_cast<int>(length / 0.6f));
    for (int i = 0; i < sleepers; ++i) {
        // Centring each sleeper in its share of the length leaves half a gap at both ends, so
        // tracks of equal length keep their spacing when joined. A 4 m piece gets 6 sleepers,
        // about 0.67 m apart.
        const float z = -length * 0.5f + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(sleepers);
        AddBox(m, At({0, 0.12f, z}), {2.1f, 0.12f, 0.26f}, WoodDark);
    }
    for (float x : {-0.72f, 0.72f}) {
        AddBox(m, At({x, 0.22f, 0}), {0.08f, 0.08f, length}, Steel);
        AddBox(m, At({x, 0.265f, 0}), {0.12f, 0.03f, length}, Shade(Steel, 1.1f));
    }
    return m;
}

MeshData BuildCactus(int variant) {
    MeshData m;
    Scatter s(Seed(variant));
    const float h = s.Next(1.8f, 2.4f);
    AddCapsule(m, At({0, 0, 0}), 0.26f, h, 8, Cactus);
    // Arms: a short stub out to the side, then a capsule turning up.
    const float yl = s.Next(0.7f, 1.0f), yr = s.Next(0.9f, 1.3f);
    // The stub starts at 0.22, inside the trunk's 0.26 radius, and the upright part starts 0.1
    // below the stub's axis, so the joints are hidden by overlap.
    AddCapsule(m, At({-0.22f, yl, 0}, {0, 0, 90.f}), 0.14f, 0.5f, 6, Cactus);
    AddCapsule(m, At({-0.5f, yl - 0.1f, 0}), 0.15f, 0.75f, 6, Shade(Cactus, 1.08f));
    AddCapsule(m, At({0.22f, yr, 0}, {0, 0, -90.f}), 0.14f, 0.5f, 6, Cactus);
    AddCapsule(m, At({0.5f, yr - 0.1f, 0}), 0.15f, 0.6f, 6, Shade(Cactus, 1.08f));
    AddSphere(m, At({0, h, 0}), 0.07f, 2, 5, Pink);  // a flower on top
    return m;
}

MeshData BuildBarrel() {
    MeshData m;
    const std::array<Vec2, 7> profile{Vec2(0, 0), Vec2(0.3f, 0), Vec2(0.36f, 0.22f), Vec2(0.38f, 0.45f),
                                      Vec2(0.36f, 0.68f), Vec2(0.3f, 0.9f), Vec2(0, 0.9f)};
    AddLathe(m, At({0, 0, 0}), profile, 10, Wood);
    // The hoops taper with the staves but are slightly wider. At height 0.12 the barrel is about
    // 0.333 in radius and the hoop 0.35, so it stands proud; a change to the profile needs a
    // matching change here.
    AddFrustum(m, At({0, 0.12f, 0}), 0.35f, 0.37f, 0.07f, 10, Iron);
    AddFrustum(m, At({0, 0.71f, 0}), 0.37f, 0.35f, 0.07f, 10, Iron);
    AddCylinder(m, At({0, 0.9f, 0}), 0.26f, 0.01f, 10, WoodLight);
    return m;
}

MeshData BuildUnlockPad(PadIcon icon, float size) {
    if (!(size > 0.2f)) {
        log::Warning("BuildUnlockPad: size {} is too small; using 2", size);
        size = 2.f;
    }
    MeshData m;
    const float h = size * 0.5f, rim = size * 0.08f;
    AddBox(m, At({0, 0.03f, 0}), {size, 0.06f, size}, BlueDark);
    AddBox(m, At({0, 0.05f, h - rim * 0.5f}), {size, 0.1f, rim}, White);
    AddBox(m, At({0, 0.05f, -h + rim * 0.5f}), {size, 0.1f, rim}, White);
    // Shortened by two rim widths so that these bars fit between the front and back ones without
    // overlapping at the corners: 1.68 on a 2 m pad.
    AddBox(m, At({h - rim * 0.5f, 0.05f, 0}), {rim, 0.1f, size - 2.f * rim}, White);
    AddBox(m, At({-h + rim * 0.5f, 0.05f, 0}), {rim, 0.1f, size - 2.f * rim}, White);
    if (icon == PadIcon::Coin) {
        AddCylinder(m, At({0, 0.06f, 0}), size * 0.26f, 0.05f, 12, GoldDark);
        // Starts at the same height as the darker disc but is 0.02 taller, which leaves that disc
        // visible as a rim.
        AddCylinder(m, At({0, 0.06f, 0}), size * 0.2f, 0.07f, 12, Gold);
    } else {
        // Any icon other than Coin gets a plus sign made of two crossed bars.
        AddBox(m, At({0, 0.085f, 0}), {size * 0.5f, 0.05f, size * 0.14f}, Yellow);
        AddBox(m, At({0, 0.085f, 0}), {size * 0.14f, 0.05f, size * 0.5f}, Yellow);
    }
    return m;
}

MeshData BuildMoneyStack(int bundles) {
    if (bundles < 1) {
        log::Warning("BuildMoneyStack: {} bundles; using 1", bundles);
        bundles = 1;
    }
    MeshData m;
    Scatter s(11);
    for (int i = 0; i < bundles; ++i) {
        // Bundles are 0.12 tall and spaced 0.125 apart, the height of the paper band, so the bands
        // of neighbouring bundles just meet.
        const float y = 0.06f + 0.125f * static_cast<float>(i);
        // Drawn once and used for both boxes, so the band turns together with its bundle.
        const float yaw = s.Next(-8.f, 8.f);
        AddBox(m, At({0, y, 0}, {0, yaw, 0}), {0.5f, 0.12f, 0.26f}, i % 2 == 0 ? Money : Shade(Money, 1.08f));
        AddBox(m, At({0, y, 0}, {0, yaw, 0}), {0.1f, 0.125f, 0.265f}, Cream);
    }
    return m;
}

}  // namespace gulch::art
