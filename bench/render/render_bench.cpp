// Frame cost of a town-sized prop load at 1280×720 offscreen: 2,000 instanced
// props of 3 kinds, with a blob shadow each. llvmpipe's speed follows
// LP_NUM_THREADS (it defaults to the core count).
#include "platform/render/renderer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// Counts C++ heap allocations (the driver's own mallocs are not ours to count).
static std::atomic<long> g_allocations{0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global allocator for the whole program, so allocations by linked C++ libraries that
// use it are counted too. The default array form forwards here, while direct calls to malloc are
// not seen.
void* operator new(std::size_t size) {
    // Relaxed order is enough because only the total matters and no other data is published
    // through the counter.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace gulch::render {
namespace {

// Adds a quad centred at n, with u and v as its half edges. The length of n places the face, so it
// must not be zero, and only the stored normal is normalised. u cross v has to point along n, or
// the winding would turn the face inwards.
void AddFace(MeshData& m, Vec3 n, Vec3 u, Vec3 v, Color32 color) {
    // Taken before the corners are added, so the indices refer to this face. For the second face
    // base is 4 and the indices are 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 corner : {n - u - v, n + u - v, n + u + v, n - u + v}) m.vertices.push_back({corner, glm::normalize(n), color, 0});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// h holds half extents, so 0.5 on each axis gives a 1 m cube. Corners are not shared between faces
// because each face needs its own normal, which makes 24 vertices and 36 indices.
MeshData Box(Vec3 h, Color32 color) {
    MeshData m;
    Vec3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    AddFace(m, X, Y, Z, color);
    AddFace(m, -X, Z, Y, color);
    AddFace(m, Y, Z, X, color);
    AddFace(m, -Y, X, Z, color);
    AddFace(m, Z, X, Y, color);
    AddFace(m, -Z, Y, X, color);
    return m;
}

// A cone-ish "tree": a wedge fan around the y axis.
MeshData Tree(int segments, Color32 color) {
    MeshData m;
    for (int i = 0; i < segments; ++i) {
        // With 8 segments each side spans 45 degrees, and the last one ends at 2 * kPi, where the
        // first began, which closes the ring.
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 p0(std::sin(a0), 0, std::cos(a0)), p1(std::sin(a1), 0, std::cos(a1)), top(0, 2.5f, 0);
        Vec3 n = glm::normalize(glm::cross(top - p0, p1 - p0));
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (Vec3 p : {p0, top, p1}) m.vertices.push_back({p, n, color, 0});
        for (std::uint32_t k : {0u, 1u, 2u}) m.indices.push_back(base + k);
    }
    return m;
}

// state.range(0) = 1 reads the frame back each iteration (waits for the GPU).
void BM_Frame2000Props(benchmark::State& state) {
    const bool readBack = state.range(0) != 0;
    RendererConfig config;
    config.width = 1280;
    config.height = 720;
    std::string error;
    auto r = Renderer::Create(config, &error);
    // Without a renderer the run is reported as an error and left before the timing loop starts.
    if (!r) {
        state.SkipWithError(error.c_str());
        return;
    }
    MeshId kinds[3] = {r->UploadMesh(Box({0.5f, 0.5f, 0.5f}, {200, 120, 60, 255})), r->UploadMesh(Tree(8, {40, 150, 60, 255})),
                       r->UploadMesh(Box({0.3f, 1.f, 0.3f}, {230, 200, 90, 255}))};
    MaterialId material = r->CreateMaterial();
    MeshId ground = r->UploadMesh(Box({60, 0.05f, 60}, {210, 180, 120, 255}));
    std::vector<Mat4> models;
    for (int i = 0; i < 2000; ++i) {
        // Rows of 50 props, 2 m apart: x runs from -50 to 48 and z from -20 to 58.
        Vec3 p((i % 50) * 2.f - 50.f, 0.5f, (i / 50) * 2.f - 20.f);
        // Translation times rotation turns each prop about its own origin before moving it, and
        // leaves the position in column 3, where the shadow code reads it.
        models.push_back(glm::translate(Mat4(1.f), p) * glm::mat4_cast(QuatFromEuler({0, i * 37.f, 0})));
    }
    Camera camera;
    camera.position = {0, 18, -30};
    camera.rotation = QuatLookRotation(Vec3(0, 0, 5) - camera.position);
    Lighting lighting;
    lighting.fog = true;
    std::vector<Color32> pixels;
    long allocationsBefore = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // True at the start of the second iteration, so whatever the first frame allocates is left
        // out.
        if (frames++ == 1) allocationsBefore = g_allocations.load();
        r->BeginFrame(camera, lighting);
        r->Submit(ground, material, Mat4(1.f));
        for (int i = 0; i < 2000; ++i) {
            r->Submit(kinds[i % 3], material, models[i]);
            // Multiplying by (1, 0, 1) drops the height, so a prop at (-50, 0.5, -20) gets its
            // shadow at (-50, 0, -20).
            r->SubmitBlobShadow(Vec3(models[i][3]) * Vec3(1, 0, 1), 0.8f);
        }
        r->EndFrame();
        if (readBack) {
            pixels = r->ReadPixels();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    // Takes off one allocation for each read-back after the first frame, matching the frames being
    // counted: 101 frames take off 100.
    long steadyAllocations = g_allocations.load() - allocationsBefore - (readBack ? frames - 1 : 0);
    const FrameStats& s = r->Stats();
    // The renderer's figures are read once after the loop and are not averaged over the
    // iterations.
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["instances"] = s.instances;
    state.counters["cpu_ms"] = s.cpuMs;
    state.counters["gpu_ms"] = s.gpuMs;
    // The read-back vector is one allocation per frame by design; the rest should be zero.
    state.counters["allocs_per_frame"] = frames > 1 ? static_cast<double>(steadyAllocations) / (frames - 1) : 0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("cores=") + std::to_string(std::thread::hardware_concurrency()) +
                   " LP_NUM_THREADS=" + (threads ? threads : "default"));
}
BENCHMARK(BM_Frame2000Props)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gulch::render

BENCHMARK_MAIN();
