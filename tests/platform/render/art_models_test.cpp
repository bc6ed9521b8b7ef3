// The art library's real models through the renderer: a character drawn as one
// skinned mesh with a bone palette must look like the same character drawn
// part by part with the rig's matrices.
#include "platform/render/art/characters.h"
#include "platform/render/art/primitives.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

namespace gulch::render {
namespace {

TEST(ArtModelsTest, SkinnedCharacterMatchesItsRigidParts) {
    RendererConfig config;
    config.width = 160;
    config.height = 240;
    std::string error;
    auto r = Renderer::Create(config, &error);
    ASSERT_TRUE(r) << "no headless context: " << error;

    art::CharacterModel cowboy = art::BuildCharacter(art::CharacterKind::Player);
    ASSERT_FALSE(cowboy.parts.empty());
    MeshData merged;
    std::vector<MeshId> parts;
    for (const art::CharacterPart& part : cowboy.parts) {
        // Merged mesh and separate parts come from the same source meshes, so a difference between
        // the two images comes from how they are drawn.
        art::Merge(merged, part.mesh);
        parts.push_back(r->UploadMesh(part.mesh));
    }
    MeshId skinned = r->UploadMesh(merged);
    MaterialId material = r->CreateMaterial();
    // A pose in mid-walk moves the limbs away from rest, so bones that were ignored or mixed up
    // would show in the image.
    art::PoseMatrices pose = art::Pose(cowboy.rig, {.state = art::PoseState::Walk, .speed = 1, .time = 0.3f});
    Mat4 object = glm::translate(Mat4(1.f), Vec3(0.2f, 0, 0)) * glm::mat4_cast(QuatFromEuler({0, 200, 0}));

    Camera camera;
    camera.position = {0, 1.2f, -3.5f};
    camera.rotation = QuatLookRotation(Vec3(0, 0.9f, 0) - camera.position);
    auto frame = [&](bool asParts) {
        r->BeginFrame(camera);
        if (asParts) {
            for (std::size_t i = 0; i < parts.size(); ++i)
                r->Submit(parts[i], material, art::PartMatrix(object, pose, cowboy.parts[i]));
        } else {
            // The palette is added anew in each skinned frame, and its index is handed to Submit.
            // It carries the bone matrices alone, so the object matrix goes in separately, whereas
            // PartMatrix is given both.
            int palette = r->AddBonePalette(std::span<const Mat4>(pose.world.data(), pose.count));
            r->Submit(skinned, material, object, {.palette = palette});
        }
        r->EndFrame();
        return r->ReadPixels();
    };
    std::vector<Color32> rigid = frame(true), skin = frame(false);
    ASSERT_EQ(rigid.size(), skin.size());
    std::size_t covered = 0, off = 0;
    for (std::size_t i = 0; i < rigid.size(); ++i) {
        // The first pixel, a corner of the image, stands for the background, so the character must
        // not reach it.
        covered += rigid[i] != rigid[0];
        // Adds one for a pixel whose channel differences sum to more than 12; being off by 4 in
        // each channel still passes.
        off += std::abs(rigid[i].r - skin[i].r) + std::abs(rigid[i].g - skin[i].g) + std::abs(rigid[i].b - skin[i].b) > 12;
    }
    // Guards against two blank frames agreeing. Of 38400 pixels more than 1920 must be covered,
    // and fewer than 192 may differ.
    EXPECT_GT(covered, rigid.size() / 20) << "the character is barely on screen";
    EXPECT_LT(off, rigid.size() / 200) << off << " pixels differ";
}

}  // namespace
}  // namespace gulch::render
