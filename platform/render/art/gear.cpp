/*
 * Builds the hats, hand tools and guns that characters wear or hold, each as one mesh around the
 * point where it is attached. Hats rise along +y from the brim, while tools and guns extend mainly
 * along -y from the hand, which is why many cylinders are turned by 180 degrees. AddStar is
 * shared: the sheriff's hat uses it here, and other models can add it to their own meshes.
 */
#include "platform/render/art/gear.h"

#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"

#include <array>
#include <cmath>

namespace gulch::art {

void AddStar(MeshData& mesh, const Mat4& xf, float radius, float depth, Color32 color) {
    std::array<Vec2, 10> outline;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the top and running counter-clockwise. Even
        // points are tips and odd ones notches, so a radius of 0.06 puts the notches at 0.027. The
        // outline isn't convex, which matters if AddExtrusion is ever replaced.
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5.f;
        const float r = i % 2 == 0 ? radius : radius * 0.45f;
        outline[static_cast<size_t>(i)] = Vec2(r * std::cos(a), r * std::sin(a));
    }
    AddExtrusion(mesh, xf, outline, depth, color);
}

MeshData BuildHat(HatKind kind, Color32 color) {
    MeshData m;
    const Color32 band = Shade(color, 0.55f);
    // Brim curls up at the sides: a flat middle and two tilted wings.
    AddCylinder(m, At({0, 0, 0}, {0, 0, 0}, {1.f, 1.f, 1.15f}), 0.30f, 0.03f, 10, color);
    // The opposite tilts raise the outer edge of each wing; giving both the same sign would droop
    // one side.
    AddBox(m, At({0.30f, 0.05f, 0}, {0, 0, 30.f}), {0.16f, 0.03f, 0.42f}, color);
    AddBox(m, At({-0.30f, 0.05f, 0}, {0, 0, -30.f}), {0.16f, 0.03f, 0.42f}, color);
    AddFrustum(m, At({0, 0.03f, 0}), 0.19f, 0.16f, 0.22f, 8, color);
    // Slightly wider than the crown's 0.19 base, otherwise the band would be hidden inside it.
    AddCylinder(m, At({0, 0.03f, 0}), 0.195f, 0.05f, 8, band);
    // The dented crown top.
    AddBox(m, At({0, 0.25f, 0}), {0.10f, 0.03f, 0.26f}, Shade(color, 0.85f));
    // The crown narrows from 0.19 to 0.16 between y 0.03 and 0.25, so halfway up, at 0.14, its
    // radius is 0.175, the star's z. The small tilt leans the star back with the slope.
    if (kind == HatKind::Sheriff) AddStar(m, At({0, 0.14f, 0.175f}, {-5.f, 0, 0}), 0.07f, 0.02f, palette::Gold);
    return m;
}

namespace {

MeshData Axe() {
    MeshData m;
    // Turned over to run downwards from y 0.12 to -0.60, leaving a short end above the hand.
    AddCylinder(m, At({0, 0.12f, 0}, {180.f, 0, 0}), 0.028f, 0.72f, 6, palette::WoodLight);
    // Head near the far end: a blade on -z, a hammer back on +z.
    AddBox(m, At({0, -0.52f, -0.10f}), {0.05f, 0.14f, 0.16f}, palette::Steel);
    AddWedge(m, At({0, -0.52f, -0.22f}, {-90.f, 0, 0}, {1, 1, 1}), {0.04f, 0.10f, 0.26f}, palette::Steel);
    AddBox(m, At({0, -0.52f, 0.04f}), {0.06f, 0.10f, 0.10f}, palette::Iron);
    return m;
}

MeshData Shears() {
    MeshData m;
    // Two handles and two long blades crossed at a rivet.
    AddBox(m, At({-0.04f, -0.02f, 0}, {0, 0, 8.f}), {0.05f, 0.18f, 0.04f}, palette::Red);
    AddBox(m, At({0.04f, -0.02f, 0}, {0, 0, -8.f}), {0.05f, 0.18f, 0.04f}, palette::Red);
    // Runs from z -0.03 to 0.03, so it shows on both sides of the 0.04 thick handles.
    AddCylinder(m, At({0, -0.12f, -0.03f}, {90.f, 0, 0}), 0.025f, 0.06f, 6, palette::Iron);
    AddBox(m, At({-0.02f, -0.30f, 0}, {0, 0, -4.f}), {0.035f, 0.34f, 0.02f}, palette::Steel);
    AddBox(m, At({0.02f, -0.30f, 0}, {0, 0, 4.f}), {0.035f, 0.34f, 0.02f}, palette::Steel);
    return m;
}

MeshData Scythe() {
    MeshData m;
    AddCylinder(m, At({0, 0.25f, 0}, {180.f, 0, 0}), 0.025f, 1.25f, 6, palette::Wood);
    AddBox(m, At({0.08f, -0.02f, 0}), {0.16f, 0.04f, 0.04f}, palette::WoodDark);  // hand grip
    // Long curved blade at the foot of the snath, sweeping forward.
    AddBox(m, At({0, -0.98f, 0.22f}, {0, 0, 0}), {0.03f, 0.06f, 0.46f}, palette::Steel);
    // Tilted to lift the tip, and set to overlap the main blade's end at z 0.45 so no gap opens.
    AddBox(m, At({0, -0.95f, 0.50f}, {-25.f, 0, 0}), {0.03f, 0.05f, 0.16f}, palette::Steel);
    return m;
}

}  // namespace

MeshData BuildTool(ToolKind kind) {
    switch (kind) {
        case ToolKind::Shears: return Shears();
        case ToolKind::Scythe: return Scythe();
        // Takes any other value too, so a new ToolKind appears as an axe until it has its own
        // case.
        default: return Axe();
    }
}

MeshData BuildGun(GunKind kind) {
    MeshData m;
    if (kind == GunKind::Shotgun) {
        // Held by the pistol grip; the twin barrels run down the arm.
        AddBox(m, At({0, 0.0f, 0.0f}), {0.06f, 0.10f, 0.06f}, palette::WoodDark);
        AddBox(m, At({0, 0.18f, 0.02f}, {-8.f, 0, 0}), {0.07f, 0.30f, 0.10f}, palette::Wood);  // stock
        AddBox(m, At({0, -0.12f, 0.04f}), {0.07f, 0.16f, 0.07f}, palette::Iron);                // action
        // The barrels sit 0.036 apart with a radius of 0.02, so they overlap slightly and read as
        // one joined pair.
        AddCylinder(m, At({-0.018f, -0.20f, 0.05f}, {180.f, 0, 0}), 0.02f, 0.55f, 6, palette::Iron);
        AddCylinder(m, At({0.018f, -0.20f, 0.05f}, {180.f, 0, 0}), 0.02f, 0.55f, 6, palette::Iron);
        AddBox(m, At({0, -0.32f, 0.0f}), {0.06f, 0.20f, 0.04f}, palette::Wood);  // fore-end
        return m;
    }
    AddBox(m, At({0, 0.02f, -0.02f}, {-15.f, 0, 0}), {0.05f, 0.12f, 0.06f}, palette::WoodDark);  // grip
    AddCylinder(m, At({0, -0.06f, 0.03f}), 0.04f, 0.08f, 6, palette::Iron);                      // drum
    // Starts at the same point as the drum but is turned over: the drum rises to y 0.02 and the
    // barrel drops to -0.28.
    AddCylinder(m, At({0, -0.06f, 0.03f}, {180.f, 0, 0}), 0.018f, 0.22f, 6, palette::Steel);   // barrel
    AddBox(m, At({0, -0.02f, 0.06f}), {0.03f, 0.10f, 0.03f}, palette::Iron);                     // frame top
    AddBox(m, At({0, 0.03f, -0.06f}), {0.02f, 0.03f, 0.03f}, palette::Iron);                     // trigger guard
    return m;
}

}  // namespace gulch::art
