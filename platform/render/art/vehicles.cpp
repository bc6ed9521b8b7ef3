#include "platform/render/art/vehicles.h"

#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"

namespace gulch::art {
namespace {

using namespace palette;

constexpr float kRailTop = 0.28f;
constexpr float kGauge = 0.72f;  // half the distance between the rails

void AddWheel(MeshData& m, float x, float z, float radius, Color32 color) {
    // Wheels stand on the rail heads, axle along x.
    const float side = x < 0 ? -1.f : 1.f;
    AddCylinder(m, At({x - side * 0.06f, kRailTop + radius, z}, {0, 0, side * -90.f}), radius, 0.12f, 10, color);
    AddCylinder(m, At({x + side * 0.06f, kRailTop + radius, z}, {0, 0, side * -90.f}), radius * 0.3f, 0.06f, 6, Gold);
}

}  // namespace

float WagonFloorHeight() { return 1.0f; }

MeshData BuildLocomotive() {
    MeshData m;
    AddBox(m, At({0, 0.85f, 0}), {1.2f, 0.3f, 5.2f}, Black);  // frame, narrow so the wheels show
    for (float z : {1.6f, 0.4f, -0.8f}) {
        AddWheel(m, -kGauge, z, 0.45f, Red);
        AddWheel(m, kGauge, z, 0.45f, Red);
    }
    AddBox(m, At({-0.86f, 0.73f, 0.4f}), {0.05f, 0.08f, 2.5f}, Gold);  // coupling rods
    AddBox(m, At({0.86f, 0.73f, 0.4f}), {0.05f, 0.08f, 2.5f}, Gold);
    // Boiler along z with gold bands, a stack with a flared top and a dome.
    AddCylinder(m, At({0, 1.6f, 2.3f}, {-90.f, 0, 0}), 0.7f, 3.2f, 10, Black);
    AddCylinder(m, At({0, 1.6f, 2.35f}, {-90.f, 0, 0}), 0.6f, 0.08f, 10, Iron);  // smokebox door
    for (float z : {1.6f, 0.6f, -0.3f}) AddCylinder(m, At({0, 1.6f, z}, {-90.f, 0, 0}), 0.72f, 0.1f, 10, Gold);
    AddCylinder(m, At({0, 2.2f, 1.8f}), 0.2f, 0.5f, 8, Black);
    AddFrustum(m, At({0, 2.7f, 1.8f}), 0.2f, 0.38f, 0.35f, 8, Black);
    AddCylinder(m, At({0, 3.05f, 1.8f}), 0.38f, 0.06f, 8, Red);
    AddSphere(m, At({0, 2.25f, 0.6f}), 0.28f, 4, 8, Gold);
    AddCylinder(m, At({0, 1.85f, 2.36f}, {-90.f, 0, 0}), 0.13f, 0.1f, 8, Yellow);  // headlamp
    // Cab at the back: walls, windows, overhanging roof.
    AddBox(m, At({0, 1.85f, -1.5f}), {1.8f, 1.7f, 1.5f}, Red);
    AddBox(m, At({-0.905f, 2.15f, -1.5f}), {0.02f, 0.55f, 0.8f}, Glass);
    AddBox(m, At({0.905f, 2.15f, -1.5f}), {0.02f, 0.55f, 0.8f}, Glass);
    AddBox(m, At({0, 2.78f, -1.5f}), {2.1f, 0.14f, 1.9f}, Black);
    // Cowcatcher: a ramp at the front below the boiler.
    AddWedge(m, At({0, 0.35f, 2.75f}), {1.6f, 0.6f, 0.7f}, Red);
    return m;
}

MeshData BuildWagon() {
    MeshData m;
    const float floor = WagonFloorHeight();
    AddBox(m, At({0, floor - 0.14f, 0}), {1.3f, 0.2f, 3.9f}, WoodDark);  // bed between the wheels
    AddBox(m, At({0, floor - 0.025f, 0}), {1.9f, 0.05f, 3.9f}, WoodDark);  // floor planks
    for (float z : {1.2f, -1.2f}) {
        AddWheel(m, -kGauge, z, 0.35f, Iron);
        AddWheel(m, kGauge, z, 0.35f, Iron);
    }
    const float wall = 0.55f;
    AddBox(m, At({-0.9f, floor + wall * 0.5f, 0}), {0.1f, wall, 3.9f}, Wood);
    AddBox(m, At({0.9f, floor + wall * 0.5f, 0}), {0.1f, wall, 3.9f}, Wood);
    AddBox(m, At({0, floor + wall * 0.5f, 1.9f}), {1.7f, wall, 0.1f}, Wood);
    AddBox(m, At({0, floor + wall * 0.5f, -1.9f}), {1.7f, wall, 0.1f}, Wood);
    // Corner irons and a painted stripe keep it from reading as a crate.
    for (float x : {-0.92f, 0.92f})
        for (float z : {-1.9f, 1.9f}) AddBox(m, At({x, floor + wall * 0.5f, z}), {0.14f, wall + 0.04f, 0.14f}, Iron);
    AddBox(m, At({-0.96f, floor + 0.3f, 0}), {0.02f, 0.12f, 3.6f}, Yellow);
    AddBox(m, At({0.96f, floor + 0.3f, 0}), {0.02f, 0.12f, 3.6f}, Yellow);
    AddBox(m, At({0, 0.6f, 2.1f}), {0.2f, 0.15f, 0.4f}, Iron);  // couplers
    AddBox(m, At({0, 0.6f, -2.1f}), {0.2f, 0.15f, 0.4f}, Iron);
    return m;
}

}  // namespace gulch::art
