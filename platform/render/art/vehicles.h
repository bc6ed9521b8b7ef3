#pragma once
// The train, built to sit on BuildRails: origin on the ground at the middle of
// the track, running along +z (the locomotive's front is +z). Wheels are part
// of the meshes; the gauge matches the rails.
#include "platform/render/mesh_data.h"

namespace gulch::art {

using render::MeshData;

// Black steam locomotive: boiler, flared smokestack, red cab, cowcatcher and big red wheels. About 5.5 m long.
MeshData BuildLocomotive();
// Open goods wagon: a plank box on a frame and four wheels, about 4 m long.
// The cargo floor is at WagonFloorHeight() so goods can be stacked inside.
MeshData BuildWagon();
float WagonFloorHeight();

}  // namespace gulch::art
