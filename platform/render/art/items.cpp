/*
 * Builds the mesh for each kind of good by appending coloured primitives to an empty MeshData.
 * BuildItem has Token pick the shape, then Rest shifts the finished mesh by its bounds. The shape
 * functions can therefore put parts at handy heights, even slightly below y = 0, without balancing
 * them around the axis. They share no state, so kinds can be built in any order.
 */
#include "platform/render/art/items.h"

#include "platform/core/log.h"
#include "platform/render/art/gear.h"
#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"

namespace gulch::art {
namespace {

using namespace palette;

MeshData Coin() {
    MeshData m;
    // The rim disc ends at 0.06 and the face starts at 0.055, so they overlap without a gap; the
    // bar then spans 0.07 to 0.08, right on top of the face.
    AddCylinder(m, At({0, 0, 0}), 0.2f, 0.06f, 12, GoldDark);
    AddCylinder(m, At({0, 0.055f, 0}), 0.15f, 0.015f, 12, Gold);
    AddBox(m, At({0, 0.075f, 0}), {0.05f, 0.01f, 0.16f}, GoldDark);  // a raised bar reads as the mint mark
    return m;
}

MeshData Log() {
    MeshData m;
    // A turn of -90 degrees about z lays the cylinder along x, from -0.25 to 0.25.
    AddCylinder(m, At({-0.25f, 0.13f, 0}, {0, 0, -90.f}), 0.13f, 0.5f, 7, Bark);
    AddCylinder(m, At({-0.26f, 0.13f, 0}, {0, 0, -90.f}), 0.1f, 0.52f, 7, WoodLight);  // pale rings at both ends
    AddBox(m, At({0.05f, 0.26f, 0.02f}, {0, 20.f, 0}), {0.08f, 0.03f, 0.05f}, LeafDark);  // a twig leaf
    return m;
}

MeshData DragonFruit() {
    MeshData m;
    AddSphere(m, At({0, 0.19f, 0}, {0, 0, 0}, {1.f, 1.25f, 1.f}), 0.16f, 5, 8, Pink);
    // Green-tipped scales around the fruit and a tuft at the top.
    for (int i = 0; i < 6; ++i) {
        const float yaw = 60.f * static_cast<float>(i);
        // The right-hand transform acts first, pushing the scale 0.15 out and tilting it; the
        // left-hand one then lifts it and swings it around the fruit by the yaw. Swapping the
        // factors would pile the scales up in one place.
        AddCone(m, At({0, 0.2f, 0}, {0, yaw, 0}) * At({0, 0, 0.15f}, {60.f, 0, 0}), 0.05f, 0.1f, 4, Grass);
    }
    AddCone(m, At({0, 0.37f, 0}), 0.06f, 0.1f, 4, GrassDark);
    return m;
}

MeshData Apple() {
    MeshData m;
    AddSphere(m, At({0, 0.16f, 0}, {0, 0, 0}, {1.f, 0.9f, 1.f}), 0.17f, 5, 8, Red);
    AddCylinder(m, At({0, 0.29f, 0}, {0, 0, 10.f}), 0.015f, 0.09f, 5, WoodDark);
    AddBox(m, At({0.05f, 0.34f, 0}, {0, 0, -30.f}), {0.09f, 0.02f, 0.05f}, Leaf);
    return m;
}

MeshData BeerMug() {
    MeshData m;
    AddCylinder(m, At({0, 0, 0}), 0.13f, 0.3f, 8, palette::Beer);
    AddCylinder(m, At({0, 0, 0}), 0.14f, 0.03f, 8, Shade(Glass, 1.05f));  // thick glass base
    AddCylinder(m, At({0, 0.29f, 0}), 0.145f, 0.06f, 8, White);          // foam
    AddSphere(m, At({0.04f, 0.36f, 0.02f}), 0.07f, 3, 6, White);
    // The grip starts at x = 0.145, outside the glass, and the two bars run from 0.105 to 0.175,
    // so they sink into both the mug and the grip.
    AddBox(m, At({0.17f, 0.16f, 0}), {0.05f, 0.18f, 0.04f}, Shade(Glass, 1.05f));  // handle
    AddBox(m, At({0.14f, 0.24f, 0}), {0.07f, 0.03f, 0.04f}, Shade(Glass, 1.05f));
    AddBox(m, At({0.14f, 0.08f, 0}), {0.07f, 0.03f, 0.04f}, Shade(Glass, 1.05f));
    return m;
}

MeshData StoneChunk() {
    MeshData m;
    AddSphere(m, At({0, 0.13f, 0}, {10.f, 25.f, 0}, {1.2f, 0.8f, 1.f}), 0.18f, 3, 6, Stone);
    AddSphere(m, At({0.12f, 0.08f, 0.06f}, {0, 60.f, 0}), 0.08f, 2, 5, StoneDark);
    return m;
}

// Guns lie on their side, barrel along +z, scaled up so they read as tokens.
MeshData GunToken(GunKind kind, float scale) {
    MeshData m;
    // The -90 degree pitch acts first and takes the barrel from -y to +z and the sights to +y; the
    // 90 degree roll then tips the gun onto its side.
    Merge(m, BuildGun(kind), At({0, 0, 0}, {0, 0, 90.f}, Vec3(scale)) * At({0, 0, 0}, {-90.f, 0, 0}));
    return m;
}

MeshData HayBale() {
    MeshData m;
    AddBox(m, At({0, 0.15f, 0}), {0.45f, 0.3f, 0.3f}, Hay);
    AddBox(m, At({-0.12f, 0.155f, 0}), {0.04f, 0.31f, 0.31f}, HayDark);  // twine bands
    AddBox(m, At({0.12f, 0.155f, 0}), {0.04f, 0.31f, 0.31f}, HayDark);
    AddBox(m, At({0, 0.31f, 0.05f}, {0, 30.f, 0}), {0.12f, 0.02f, 0.02f}, Hay);  // loose straws
    return m;
}

// Moves a token so it rests on the origin, centred in x and z.
MeshData Rest(const MeshData& m) {
    MeshData out;
    // Relies on the bounds the builders keep while appending. The dragon fruit's lowest point is
    // 0.19 - 0.16 * 1.25 = -0.01, so it is raised by 0.01.
    Merge(out, m, glm::translate(Mat4(1), Vec3(-m.bounds.center.x, -m.bounds.Min().y, -m.bounds.center.z)));
    return out;
}

MeshData Token(ItemKind kind) {
    switch (kind) {
        case ItemKind::Coin: return Coin();
        case ItemKind::Wood: return Log();
        case ItemKind::DragonFruit: return DragonFruit();
        case ItemKind::Apple: return Apple();
        case ItemKind::Beer: return BeerMug();
        case ItemKind::Stone: return StoneChunk();
        case ItemKind::Revolver: return GunToken(GunKind::Revolver, 2.0f);
        case ItemKind::Shotgun: return GunToken(GunKind::Shotgun, 0.85f);
        case ItemKind::Hay: return HayBale();
        // Count and values cast from outside the enum leave the switch here and reach the
        // fallback.
        default: break;
    }
    log::Warning("BuildItem: unknown item kind {}; using the coin", static_cast<int>(kind));
    return Coin();
}

}  // namespace

MeshData BuildItem(ItemKind kind) { return Rest(Token(kind)); }

}  // namespace gulch::art
