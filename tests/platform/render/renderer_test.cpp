/*
 * Draws small scenes through real graphics contexts and judges them by the pixels read back and
 * the frame statistics. Most tests make a headless renderer, build a TestScene on it, submit
 * between BeginFrame and EndFrame, and then grab the image. Expected positions come from
 * projecting world points with the same camera, so few pixel coordinates are fixed by hand.
 * Colours are mostly compared with a tolerance or by which channel dominates, since lighting and
 * rasterising shift exact values. The last tests cover a real window and PNG writing.
 */
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace gulch::render {
namespace {

const Color32 kRed{220, 30, 30, 255}, kGreen{60, 170, 60, 255};

// Outward faces: u × v = n, corners wound n-u-v, n+u-v, n+u+v, n-u+v (as the art builders do).
void AddFace(MeshData& m, Vec3 centre, Vec3 n, Vec3 u, Vec3 v, Color32 color, std::uint8_t bone = 0) {
    // Taken before the corners are added, so the indices below point at this face's own vertices
    // when the mesh already holds others.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // The vector n is both the offset from the centre and, normalised, the normal, so its length
    // sets how far out the face lies.
    for (Vec3 corner : {n - u - v, n + u - v, n + u + v, n - u + v}) m.vertices.push_back({centre + corner, glm::normalize(n), color, bone});
    // Two triangles share the diagonal from corner 0 to corner 2 and keep the same winding.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Each call orders its two side axes so that their cross product points along the face normal: Y ×
// Z for X, and Z × Y for -X. Faces share no corners because their normals differ, which makes 24
// vertices and 12 triangles.
MeshData Box(Vec3 half, Color32 color, std::uint8_t bone = 0) {
    MeshData m;
    Vec3 X(half.x, 0, 0), Y(0, half.y, 0), Z(0, 0, half.z);
    AddFace(m, {}, X, Y, Z, color, bone);
    AddFace(m, {}, -X, Z, Y, color, bone);
    AddFace(m, {}, Y, Z, X, color, bone);
    AddFace(m, {}, -Y, X, Z, color, bone);
    AddFace(m, {}, Z, X, Y, color, bone);
    AddFace(m, {}, -Z, Y, X, color, bone);
    return m;
}

MeshData Ground(float half, Color32 color) {
    MeshData m;
    // A zero n keeps the quad flat in its plane, and Z × X winds it to face up. Normalising that
    // zero vector gives no usable normal, so the next line must overwrite all four.
    AddFace(m, {}, {0, 0, 0}, {0, 0, half}, {half, 0, 0}, color);
    m.vertices[0].normal = m.vertices[1].normal = m.vertices[2].normal = m.vertices[3].normal = {0, 1, 0};
    return m;
}

// A failed creation is recorded as a test failure here but still returns null, so callers must
// assert on the result before using it.
std::unique_ptr<Renderer> MakeRenderer(GraphicsApi api, int w = 320, int h = 240,
                                       HeadlessBackend backend = HeadlessBackend::Auto) {
    RendererConfig config;
    config.api = api;
    config.headless = backend;
    config.width = w;
    config.height = h;
    std::string error;
    auto r = Renderer::Create(config, &error);
    // No context must fail loudly: a renderer that cannot run is a broken build, not a skip.
    EXPECT_NE(r, nullptr) << "no headless context: " << error;
    return r;
}

struct Image {
    int w = 0, h = 0;
    std::vector<Color32> px;
    // Screen coordinates: origin bottom-left, y up.
    Color32 At(float x, float y) const {
        // Clamping makes a point projected off the picture read the nearest edge pixel instead of
        // memory outside the buffer.
        int ix = std::clamp(static_cast<int>(x), 0, w - 1), iy = std::clamp(static_cast<int>(y), 0, h - 1);
        // Rows are stored top first, so y is flipped: in a picture 240 high, y = 238 reads row 1.
        return px[static_cast<std::size_t>(h - 1 - iy) * w + ix];
    }
};

// Reads what the last finished frame left in the target, so call it after EndFrame.
Image Grab(const Renderer& r) {
    Vec2 s = r.TargetSize();
    return {static_cast<int>(s.x), static_cast<int>(s.y), r.ReadPixels()};
}

// Alpha is ignored. The channels are widened to int before subtracting, so a negative difference
// does not wrap.
bool Near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A ground, a red box and the sky, seen from above and behind.
struct TestScene {
    // Only a reference is held, so the renderer must outlive the scene.
    Renderer& r;
    MeshId box, ground;
    MaterialId plain;
    Camera camera;
    // The box reaches one unit each way, so at height 1 it stands exactly on the ground.
    Vec3 boxPosition{0, 1, 0};

    explicit TestScene(Renderer& renderer) : r(renderer) {
        box = r.UploadMesh(Box({1, 1, 1}, kRed));
        ground = r.UploadMesh(Ground(20, kGreen));
        plain = r.CreateMaterial();
        camera.position = {0, 5, -9};
        // Looks from the camera's place to a point just above the origin, which keeps the box near
        // the middle of the picture.
        camera.rotation = QuatLookRotation(Vec3(0, 0.5f, 0) - camera.position);
        camera.fovY = 60;
    }
    // Begin and SubmitScene are separate from Draw so that a test can add its own submissions
    // before it ends the frame.
    void Begin() { r.BeginFrame(camera); }
    void SubmitScene() {
        r.Submit(ground, plain, Mat4(1.f));
        r.Submit(box, plain, glm::translate(Mat4(1.f), boxPosition));
    }
    Image Draw() {
        Begin();
        SubmitScene();
        r.EndFrame();
        return Grab(r);
    }
    // Gives the pixel in x and y, in the bottom-left coordinates that Image::At takes. The first
    // test requires a positive z before it trusts the point.
    Vec3 Project(Vec3 p) const { return WorldToScreen(camera, r.TargetSize(), p); }
};

TEST(RendererTest, DrawsSkyGroundAndBoxWhereTheCameraMathSays) {
    auto r = MakeRenderer(GraphicsApi::GL33);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->IsGles());
    EXPECT_EQ(r->TargetSize(), Vec2(320, 240));
    TestScene scene(*r);
    ASSERT_TRUE(scene.box && scene.ground);
    Image img = scene.Draw();

    // Counts pixels that differ from the top left one by more than 8 in some channel. A frame that
    // was only cleared would count none.
    std::size_t distinct = 0;
    for (const Color32& p : img.px) distinct += !Near(p, img.px[0], 8);
    EXPECT_GT(distinct, img.px.size() / 4) << "the picture is nearly uniform";

    Color32 top = img.At(160, 238), bottom = img.At(160, 2);
    EXPECT_GT(top.b, top.r) << "sky expected at the top";
    EXPECT_GT(top.b, top.g - 10);
    EXPECT_GT(bottom.g, bottom.r + 30) << "ground expected at the bottom";
    EXPECT_GT(bottom.g, bottom.b + 30);

    // The camera maths and the shaders must agree for red to turn up at this pixel.
    Vec3 centre = scene.Project(scene.boxPosition);
    ASSERT_GT(centre.z, 0);
    Color32 box = img.At(centre.x, centre.y);
    EXPECT_GT(box.r, box.g + 60) << "box colour expected at its projected centre";
    EXPECT_GT(box.r, box.b + 60);
    // Beside the box (2 m to its right in the world) the ground shows again.
    Vec3 aside = scene.Project(scene.boxPosition + Vec3(3, -1, 0));
    Color32 beside = img.At(aside.x, aside.y);
    EXPECT_GT(beside.g, beside.r);
    EXPECT_EQ(r->Stats().instances, 2);
    // Two triangles for the ground and twelve for the box; the sky is not counted.
    EXPECT_EQ(r->Stats().triangles, 14);
}

TEST(RendererTest, OtherContextsRenderTheSameScene) {
    auto gl = MakeRenderer(GraphicsApi::GL33);
    ASSERT_TRUE(gl);
    // The temporary scene lives until the end of the statement, and the renderer it refers to
    // outlasts it.
    Image reference = TestScene(*gl).Draw();
    struct Case { const char* name; GraphicsApi api; HeadlessBackend backend; };
    const Case cases[] = {{"GLES 3.0 on EGL", GraphicsApi::GLES30, HeadlessBackend::EglSurfaceless},
                          {"GL 3.3 on SDL offscreen", GraphicsApi::GL33, HeadlessBackend::SdlOffscreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = MakeRenderer(c.api, 320, 240, c.backend);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->IsGles(), c.api == GraphicsApi::GLES30);
        Image b = TestScene(*other).Draw();
        ASSERT_EQ(reference.px.size(), b.px.size());
        std::size_t off = 0;
        // Drivers may round and cover edges differently, so fewer than 768 of the 76800 pixels may
        // be off by more than 6 in a channel.
        for (std::size_t i = 0; i < b.px.size(); ++i) off += !Near(reference.px[i], b.px[i], 6);
        EXPECT_LT(off, b.px.size() / 100) << off << " of " << b.px.size() << " pixels differ";
    }
    // Interleaved use: each renderer draws into its own context.
    Image again = TestScene(*gl).Draw();
    // Within one context the match must be exact, so any state leaking over from the other two
    // renderers would show.
    EXPECT_EQ(again.px, reference.px);
}

TEST(RendererTest, NoContextIsOneClearErrorNotACrash) {
    // A video driver that does not exist stands in for a machine without a display.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied to a string because setenv may invalidate the pointer that getenv returned.
    std::string saved = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LogCapture capture;
    RendererConfig config;
    config.surface = Surface::Window;
    std::string error;
    auto r = Renderer::Create(config, &error);
    // The variable is put back before the checks, since a failing assert leaves the function and
    // later tests would inherit the bad driver.
    if (saved.empty()) unsetenv("SDL_VIDEODRIVER");
    else setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_EQ(r, nullptr);
    EXPECT_NE(error.find("cannot create a window OpenGL 3.3 core context"), std::string::npos) << error;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
}

TEST(RendererTest, InstancesOfOneKindShareADrawCall) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    TestScene scene(*r);
    scene.Draw();
    // The plain scene's count is the baseline, so the checks below do not depend on how many calls
    // the sky or other passes take.
    const int baseCalls = r->Stats().drawCalls;

    scene.Begin();
    scene.SubmitScene();
    // Integer division and remainder lay the boxes out in 20 rows of 25, with x from -12 to 12 and
    // z from 0 to 19.
    for (int i = 0; i < 500; ++i)
        r->Submit(scene.box, scene.plain, glm::translate(Mat4(1.f), Vec3(i % 25 - 12, 0.2f, i / 25)) * glm::scale(Mat4(1.f), Vec3(0.2f)));
    r->EndFrame();
    EXPECT_EQ(r->Stats().drawCalls, baseCalls);
    // The ground, the scene's own box and the 500 small ones.
    EXPECT_EQ(r->Stats().instances, 502);
    EXPECT_EQ(r->Stats().triangles, 2 + 12 * 501);

    // A second material on the same mesh is a second kind, however its instances interleave.
    MaterialId other = r->CreateMaterial({.baseColor = {0, 0, 1, 1}});
    scene.Begin();
    scene.SubmitScene();
    for (int i = 0; i < 20; ++i)
        r->Submit(scene.box, i % 2 ? other : scene.plain, glm::translate(Mat4(1.f), Vec3(i - 10, 0.2f, 5)));
    r->EndFrame();
    // The materials alternate from one submission to the next, so drawing in submission order
    // would take many more calls. Grouping by mesh and material adds just one.
    EXPECT_EQ(r->Stats().drawCalls, baseCalls + 1);
    EXPECT_GE(r->Stats().cpuMs, 0);
}

// Runs of a few rigid instances that stand still are drawn from one batch per material, and
// the picture is the one the instanced draws made; what moves leaves the batch at once.
TEST(RendererTest, StillMeshesOfManyKindsShareADrawCallAndLookTheSame) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    TestScene scene(*r);
    MaterialId blue = r->CreateMaterial({.baseColor = {0.3f, 0.4f, 1, 1}});
    std::vector<MeshId> kinds;
    // Six meshes of different widths, so that instancing alone cannot merge them.
    for (int i = 0; i < 6; ++i) kinds.push_back(r->UploadMesh(Box({0.3f + 0.1f * i, 0.4f, 0.3f}, kRed)));
    MeshId limb = r->UploadMesh(Box({0.3f, 0.3f, 0.3f}, kRed, 1));
    // A single matrix: vertices with bone 1 take the first entry of the palette.
    const Mat4 bones[1] = {glm::translate(Mat4(1.f), Vec3(0, 0.5f, 0))};
    Vec3 moving{-1, 0.5f, -3};
    auto frame = [&] {
        scene.Begin();
        r->Submit(scene.ground, scene.plain, Mat4(1.f));
        for (int i = 0; i < 6; ++i) {
            Mat4 at = glm::translate(Mat4(1.f), Vec3(-5 + 2 * i, 0.5f, 0));
            if (i == 2) at = at * glm::scale(Mat4(1.f), Vec3(-1, 1, 1));  // mirrored: its faces wind the other way
            // One kind has its own tint, which a shared batch must keep for that kind alone.
            r->Submit(kinds[std::size_t(i)], i % 2 ? blue : scene.plain, at, {.tint = {1, 1, i == 4 ? 0.2f : 1, 1}});
        }
        // A second instance of the first kind, which brings the still instances of these kinds to
        // seven. It is the one that moves later.
        r->Submit(kinds[0], scene.plain, glm::translate(Mat4(1.f), moving));
        // A crowd of one kind (instanced already) and a skinned part (posed every frame) stay as they are.
        for (int i = 0; i < 40; ++i) r->Submit(scene.box, scene.plain, glm::translate(Mat4(1.f), Vec3(i % 10 - 5, 0.1f, 4 + i / 10)) * glm::scale(Mat4(1.f), Vec3(0.1f)));
        const int palette = r->AddBonePalette(bones);
        r->Submit(limb, scene.plain, glm::translate(Mat4(1.f), Vec3(4, 0, 2)), {.palette = palette});
        r->EndFrame();
        return Grab(*r);
    };
    // The first frame is the reference for the picture and the counts, drawn before anything has
    // stood still long enough to be batched.
    const Image first = frame();
    const int instancedCalls = r->Stats().drawCalls;
    const auto triangles = r->Stats().triangles;
    Image still;
    // Repeats the same frame so that the renderer can see the instances are still and build its
    // batches.
    for (int i = 0; i < 40; ++i) still = frame();
    // Sky, one draw per material for the still kinds, the crowd and the skinned part.
    EXPECT_EQ(r->Stats().drawCalls, 5) << "instanced: " << instancedCalls;
    // Sky, ground, six kinds, crowd and skinned part make ten. The two instances of the first kind
    // share one call.
    EXPECT_EQ(instancedCalls, 10);
    EXPECT_EQ(r->Stats().triangles, triangles);
    EXPECT_EQ(r->Stats().instances, 1 + 7 + 40 + 1);
    // One build has to serve all the repeated frames. The counter runs on across frames, as the
    // later value of 2 shows.
    EXPECT_EQ(r->Stats().staticBatchRebuilds, 1);
    int differing = 0;
    // The batched picture must match the instanced one to within 2 per channel in all pixels,
    // including the mirrored and the tinted box.
    for (std::size_t i = 0; i < first.px.size(); ++i) differing += Near(first.px[i], still.px[i], 2) ? 0 : 1;
    EXPECT_EQ(differing, 0) << "of " << first.px.size() << " pixels";

    // One box moves: its kind is drawn instanced again (one more call) where it now is.
    const Vec3 from = scene.Project(moving);
    moving.x = 1.f;
    const Vec3 to = scene.Project(moving);
    const Image moved = frame();
    EXPECT_EQ(r->Stats().drawCalls, 6);
    EXPECT_EQ(r->Stats().staticBatchRebuilds, 2);
    // The new spot must look like the old one did, and must differ from what it showed before.
    // Together these rule out a box left behind in the batch.
    EXPECT_TRUE(Near(moved.At(to.x, to.y), still.At(from.x, from.y), 12));
    EXPECT_FALSE(Near(moved.At(to.x, to.y), still.At(to.x, to.y), 12));
}

TEST(RendererTest, MaterialAndInstanceValuesChangeThePixels) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    TestScene scene(*r);
    Vec3 c = scene.Project(scene.boxPosition);
    // Draws the same ground and box each time and returns the pixel at the box's centre, so a
    // change in colour can only come from the material or the instance values passed in.
    auto boxPixel = [&](MaterialId m, InstanceParams params) {
        scene.Begin();
        r->Submit(scene.ground, scene.plain, Mat4(1.f));
        r->Submit(scene.box, m, glm::translate(Mat4(1.f), scene.boxPosition), params);
        r->EndFrame();
        return Grab(*r).At(c.x, c.y);
    };
    Color32 normal = boxPixel(scene.plain, {});

    MaterialId grey = r->CreateMaterial();
    r->SetFloat(grey, "Saturation", 0.f);
    Color32 g = boxPixel(grey, {});
    // Without saturation the three channels come out equal, whatever the lighting did to their
    // level.
    EXPECT_LE(std::abs(g.r - g.g), 2);
    EXPECT_LE(std::abs(g.g - g.b), 2);

    // Full emission on top of the lit colour must reach white whatever lies beneath.
    Color32 flash = boxPixel(scene.plain, {.emission = {1, 1, 1, 0}});
    EXPECT_TRUE(Near(flash, {255, 255, 255, 255}, 3)) << int(flash.r) << "," << int(flash.g) << "," << int(flash.b);

    // The tint multiplies the colour, so a tint without red removes nearly all of the red.
    Color32 tinted = boxPixel(scene.plain, {.tint = {0, 0, 1, 1}});
    EXPECT_LT(tinted.r, normal.r / 4);

    // An albedo texture multiplies in: a black texture darkens the box.
    std::vector<Color32> black(4, Color32{0, 0, 0, 255});
    MaterialId textured = r->CreateMaterial();
    r->SetTexture(textured, "_MainTex", r->UploadTexture(2, 2, black));
    EXPECT_LT(boxPixel(textured, {}).r, 10);

    // Half-transparent blue over the red box mixes both.
    MeshId white = r->UploadMesh(Box({1, 1, 1}, {255, 255, 255, 255}));
    MaterialId glass = r->CreateMaterial({.baseColor = {0.2f, 0.2f, 1, 0.5f}, .keywords = kKeywordUnlit, .transparent = true});
    scene.Begin();
    scene.SubmitScene();
    // Lies on the line from the camera to the box's centre, at (0, 1.8, -1.8), so the glass covers
    // the very pixel sampled above and stays clear of the red box.
    Vec3 inFront = glm::mix(scene.camera.position, scene.boxPosition, 0.8f);
    r->Submit(white, glass, glm::translate(Mat4(1.f), inFront) * glm::scale(Mat4(1.f), Vec3(0.4f)));
    r->EndFrame();
    Color32 mixed = Grab(*r).At(c.x, c.y);
    // More blue shows that the glass was drawn, and the remaining red shows that it did not hide
    // the box.
    EXPECT_GT(mixed.b, normal.b + 40);
    EXPECT_GT(mixed.r, 40);

    LogCapture capture;
    r->SetColor(scene.plain, "_Sparkle", {1, 0, 0, 1});
    r->SetColor(scene.plain, "_Sparkle", {1, 0, 0, 1});
    r->SetKeyword(scene.plain, "SHINY", true);
    // The repeated unknown colour name is reported once and the unknown keyword once, which makes
    // two lines. Neither changes the material.
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(r->GetMaterial(scene.plain).baseColor, Color::White());
}

TEST(RendererTest, OnlyOutwardFacesAreDrawn) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    Camera cam;  // at the origin facing +z
    MeshData facing, away;
    // Here u × v is Y × X, which is -Z, back towards the camera at the origin. The other quad uses
    // X × Y and faces away.
    AddFace(facing, {0, 0, 5}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, kRed);  // normal towards the camera
    AddFace(away, {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, kRed);
    MaterialId m = r->CreateMaterial({.keywords = kKeywordUnlit});
    MeshId facingId = r->UploadMesh(facing), awayId = r->UploadMesh(away);
    // A mirror through z = 5 turns each quad round, and its outward side with it.
    const Mat4 mirror = glm::translate(Mat4(1.f), Vec3(0, 0, 10)) * glm::scale(Mat4(1.f), Vec3(1, 1, -1));
    struct Case { MeshId mesh; Mat4 model; bool visible; };
    for (const Case& c : {Case{facingId, Mat4(1.f), true}, Case{awayId, Mat4(1.f), false},
                          Case{awayId, mirror, true}, Case{facingId, mirror, false}}) {
        r->BeginFrame(cam);
        r->Submit(c.mesh, m, c.model);
        r->EndFrame();
        // The centre of the 160 by 120 picture, straight ahead of the camera.
        Color32 p = Grab(*r).At(80, 60);
        EXPECT_EQ(Near(p, kRed, 4), c.visible) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

TEST(RendererTest, BonePaletteMovesBoundVerticesOnly) {
    auto r = MakeRenderer(GraphicsApi::GLES30, 160, 120);
    ASSERT_TRUE(r);
    Camera cam;
    cam.position = {0, 0, -10};
    MeshId part = r->UploadMesh(Box({0.5f, 0.5f, 0.5f}, kRed, 1));
    MaterialId m = r->CreateMaterial({.keywords = kKeywordUnlit});
    // The box's vertices carry bone 1 and must follow the first matrix. Reading the palette one
    // entry too far would take the identity and leave the box at the origin.
    Mat4 bones[2] = {glm::translate(Mat4(1.f), Vec3(3, 0, 0)), Mat4(1.f)};
    r->BeginFrame(cam);
    // The palette is added inside the frame, and the returned index goes with the instance that
    // uses it.
    int palette = r->AddBonePalette(bones);
    r->Submit(part, m, Mat4(1.f), {.palette = palette});
    r->EndFrame();
    Image img = Grab(*r);
    Vec3 moved = WorldToScreen(cam, r->TargetSize(), {3, 0, 0});
    EXPECT_TRUE(Near(img.At(moved.x, moved.y), kRed, 4));
    // The wide tolerance makes sure that nothing even roughly red is left where the box would be
    // without its bone.
    EXPECT_FALSE(Near(img.At(80, 60), kRed, 40));
}

TEST(RendererTest, BlobShadowDarkensTheGroundUnderIt) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    TestScene scene(*r);
    // A spot on open ground, away from the box, so that only the shadow can change this pixel.
    Vec3 spot{4, 0, 2};
    Vec3 s = scene.Project(spot);
    Image before = scene.Draw();
    scene.Begin();
    scene.SubmitScene();
    r->SubmitBlobShadow(spot, 1.f, 0.5f);
    r->EndFrame();
    Image after = Grab(*r);
    Color32 a = before.At(s.x, s.y), b = after.At(s.x, s.y);
    // With a strength of 0.5 the green must drop to between 0.3 and 0.7 of what it was: clearly
    // darker, but not black.
    EXPECT_LT(b.g, a.g * 0.7f);
    EXPECT_GT(b.g, a.g * 0.3f);
    // 2.5 units from the centre of a disc of radius 1, the ground must look as it did before.
    Vec3 far = scene.Project(spot + Vec3(2.5f, 0, 0));
    EXPECT_TRUE(Near(before.At(far.x, far.y), after.At(far.x, far.y), 1)) << "the disc spreads too far";
}

TEST(RendererTest, BillboardsFaceTheCameraFromAnySide) {
    auto r = MakeRenderer(GraphicsApi::GL33, 160, 120);
    ASSERT_TRUE(r);
    const Vec3 spark{1, 2, 3};
    std::vector<Color32> white(4, Color32{255, 255, 255, 255});
    auto sprite = r->AddSprite("spark", 2, 2, white);
    ASSERT_TRUE(sprite);
    // From the front, from the side and from almost straight above. The 0.01 in z keeps the last
    // view from being parallel to the up axis, where a look rotation has no defined roll.
    for (Vec3 eye : {Vec3(1, 2, -5), Vec3(9, 2, 3), Vec3(1, 12, 3.01f)}) {
        Camera cam;
        cam.position = eye;
        cam.rotation = QuatLookRotation(spark - eye);
        r->BeginFrame(cam);
        r->SubmitBillboard({.position = spark, .size = {1, 1}, .color = {1, 1, 0, 1}, .rotation = 30,
                            .texture = sprite->texture, .uv = sprite->uv});
        // Without a texture this one needs a draw of its own. It overlaps the first and has the
        // same colour, so the sampled pixel is yellow whichever ends up in front.
        r->SubmitBillboard({.position = spark + Vec3(0, 0.1f, 0), .size = {1, 1}, .color = {1, 1, 0, 1}});
        r->EndFrame();
        EXPECT_EQ(r->Stats().drawCalls, 3) << "sky + one draw per billboard texture";
        Vec3 s = WorldToScreen(cam, r->TargetSize(), spark);
        // A quad turned edge-on to the camera would leave sky at this pixel.
        Color32 p = Grab(*r).At(s.x, s.y);
        EXPECT_TRUE(Near(p, {255, 255, 0, 255}, 3)) << eye.x << "," << eye.y << "," << eye.z;
    }
}

TEST(RendererTest, OverlayTextAndFilledImages) {
    auto r = MakeRenderer(GraphicsApi::GL33, 320, 240);
    ASSERT_TRUE(r);
    FontId font = r->LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    Lighting flat;
    // With a black sky and no meshes, any light pixel must come from the overlay.
    flat.skyTop = flat.skyHorizon = flat.skyBottom = {0, 0, 0, 1};
    Camera cam;
    r->BeginFrame(cam, flat);
    TextStyle style{.size = 40, .color = Color::White(), .halign = HAlign::Center, .valign = VAlign::Middle};
    r->DrawText(font, "Howdy", {160, 180}, style);
    // Half a horizontal fill of a 100×40 rect at (110, 40).
    r->DrawQuad({.rect = {110, 40, 100, 40}, .color = {1, 0, 0, 1}, .fill = FillMethod::Horizontal, .fillAmount = 0.5f});
    // A sprite drawn through its uv rect, and a clipped quad that must not show at all.
    std::vector<Color32> green(8 * 8, Color32{0, 255, 0, 255});
    // Added while the frame is open, so the new pixels must reach the texture before the overlay
    // is drawn.
    auto sprite = r->AddSprite("dot", 8, 8, green);
    ASSERT_TRUE(sprite);
    r->DrawQuad({.rect = {10, 10, 20, 20}, .texture = sprite->texture, .uv = sprite->uv});
    // The clip rect ends at x = 200 and the quad starts at 250, so the two do not meet.
    r->DrawQuad({.rect = {250, 10, 40, 40}, .color = {0, 0, 1, 1}, .clip = true, .clipRect = {0, 0, 200, 200}});
    r->EndFrame();
    Image img = Grab(*r);

    int ink = 0;
    // Counts bright pixels in a 120 by 40 window around the text's anchor at (160, 180).
    for (int y = 160; y < 200; ++y)
        for (int x = 100; x < 220; ++x) ink += img.At(x, y).r > 128;
    EXPECT_GT(ink, 100) << "text drew nothing";

    int red = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 110; x < 210; ++x) red += img.At(x + 0.5f, y + 0.5f).r > 128;
    // Half of the 100 wide rect is 50 columns of 40 pixels, and the tolerance allows one column
    // more or less.
    EXPECT_NEAR(red, 50 * 40, 40);
    // The cut lies at x = 160, so five pixels to either side tell filled from empty.
    EXPECT_GT(img.At(155, 60).r, 128);
    EXPECT_LT(img.At(165, 60).r, 128);

    EXPECT_TRUE(Near(img.At(20, 20), {0, 255, 0, 255}, 2));
    // The middle of the clipped quad still shows the black sky.
    EXPECT_TRUE(Near(img.At(270, 30), {0, 0, 0, 255}, 2));
    EXPECT_GT(r->MeasureText(font, "Howdy", 40).x, 60);
}

TEST(RendererTest, ReadBackAndPngAreTopRowFirst) {
    auto r = MakeRenderer(GraphicsApi::GL33, 64, 32);
    ASSERT_TRUE(r);
    r->BeginFrame({});
    // In overlay coordinates y points up, so starting at 16 of 32 fills the upper half, which must
    // come first in the pixel buffer.
    r->DrawQuad({.rect = {0, 16, 64, 16}, .color = {1, 0, 0, 1}});
    r->EndFrame();
    std::vector<Color32> px = r->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 32u);
    EXPECT_EQ(px.front(), (Color32{255, 0, 0, 255}));  // the upper half is red
    EXPECT_NE(px.back(), (Color32{255, 0, 0, 255}));

    std::string path = testing::TempDir() + "render_readback.png";
    ASSERT_TRUE(r->SavePng(path));
    std::ifstream png(path, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // A PNG file starts with one non-text byte and then the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::remove(path.c_str());

    LogCapture capture;
    EXPECT_FALSE(r->SavePng("/nonexistent-dir/x.png"));
    EXPECT_EQ(capture.Lines().size(), 1u);

    r->Resize(48, 20);
    EXPECT_EQ(r->TargetSize(), Vec2(48, 20));
    // Read-back must follow the new size; a buffer still sized for 64 by 32 would give the wrong
    // count.
    EXPECT_EQ(r->ReadPixels().size(), 48u * 20u);
}

TEST(RendererTest, RefusesBadResourcesWithOneLineEach) {
    auto r = MakeRenderer(GraphicsApi::GL33, 32, 32);
    ASSERT_TRUE(r);
    LogCapture capture;
    MeshData empty, broken = Box({1, 1, 1}, kRed);
    // A box has 24 vertices, so index 999 points past the end and the whole mesh must be refused.
    broken.indices.push_back(999);
    EXPECT_FALSE(r->UploadMesh(empty));
    EXPECT_FALSE(r->UploadMesh(broken));
    // A 2 by 2 texture needs four pixels.
    std::vector<Color32> three(3);
    EXPECT_FALSE(r->UploadTexture(2, 2, three));
    EXPECT_FALSE(r->LoadFont("/nonexistent.ttf"));
    EXPECT_EQ(capture.Lines().size(), 4u);

    // Unknown or destroyed handles are ignored, never drawn.
    MeshId box = r->UploadMesh(Box({1, 1, 1}, kRed));
    MaterialId m = r->CreateMaterial();
    r->DestroyMesh(box);
    r->BeginFrame({});
    r->Submit(box, m, Mat4(1.f));
    // Handles that were never given out must be skipped just like the destroyed one.
    r->Submit(MeshId{12345}, MaterialId{777}, Mat4(1.f));
    r->EndFrame();
    EXPECT_EQ(r->Stats().instances, 0);
    // The handle from a failed upload must not compare equal to the destroyed mesh's old handle.
    EXPECT_FALSE(r->UploadMesh(empty) == box);
}

// Needs a display (run under xvfb-run -a); CI's headless runs skip it by name.
TEST(RendererWindowTest, WindowDrawsToItsBackBuffer) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display for a window";
    RendererConfig config;
    config.surface = Surface::Window;
    config.width = 180;
    config.height = 320;
    std::string error;
    auto r = Renderer::Create(config, &error);
    ASSERT_TRUE(r) << error;
    // The window may come out larger than asked, so the positions below derive from the actual
    // size.
    Vec2 size = r->TargetSize();
    EXPECT_GE(size.x, 180);
    EXPECT_GT(size.y, size.x) << "portrait by default";
    r->BeginFrame({});
    r->DrawQuad({.rect = {0, 0, size.x, size.y * 0.5f}, .color = {1, 0, 0, 1}});
    r->EndFrame();
    // Read before Present, because the contents of the back buffer are undefined after a swap.
    Image img = Grab(*r);
    EXPECT_TRUE(Near(img.At(size.x / 2, size.y * 0.25f), {255, 0, 0, 255}, 2));
    EXPECT_FALSE(Near(img.At(size.x / 2, size.y * 0.75f), {255, 0, 0, 255}, 2));
    r->Present();
}

// A write that fails (a full disk) is reported and leaves no broken file behind.
TEST(PngTest, AFailedWriteIsReportedAndLeavesNothing) {
    std::string path = ::testing::TempDir() + "gulch_png_fail.png";
    // Removes any file left by an earlier run, so that finding none below says something about
    // this write.
    std::remove(path.c_str());
    std::vector<Color32> pixels(4 * 4, kRed);
    device::SetWriteFaultHookForTests([](const std::string&) { return device::WriteFault::Fail; });
    LogCapture log;
    EXPECT_FALSE(WritePng(path, 4, 4, pixels));
    // The hook is global, so it is cleared at once; left in place it would fail the second write
    // here and those of later tests.
    device::SetWriteFaultHookForTests({});
    EXPECT_TRUE(log.Contains("cannot write '" + path + "'"));
    EXPECT_FALSE(std::ifstream(path).good());
    // The same path and pixels now succeed, which shows that the injected fault alone caused the
    // failure.
    ASSERT_TRUE(WritePng(path, 4, 4, pixels));
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace gulch::render
