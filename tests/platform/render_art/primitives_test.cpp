/*
 * Tests the basic shape functions and Merge, which append geometry to a MeshData under a
 * transform. A table of convex shapes is run against several placements, with IsValidMesh and
 * FacesOutward judging the result, and separate tests pin exact vertex counts, bounds and the
 * handling of flat or too coarse input. Because the functions append, a test that wants one shape
 * alone starts from a new mesh.
 */
#include "platform/render/art/primitives.h"

#include "platform/core/log.h"
#include "platform/render/art/palette.h"
#include "mesh_checks.h"

#include <functional>
#include <string>

namespace gulch::art {
namespace {

using testing::FacesOutward;
using testing::IsValidMesh;

constexpr Color32 kRed = palette::Red;

struct Shape {
    std::string name;
    std::function<void(MeshData&, const Mat4&)> add;
};

const std::vector<Shape>& ConvexShapes() {
    // Built on the first call and shared afterwards. The capsule named all caps has height 0.6,
    // twice its radius of 0.3, so no straight wall is left between the two round ends.
    static const std::vector<Shape> shapes{
        {"box", [](MeshData& m, const Mat4& x) { AddBox(m, x, {1.f, 2.f, 0.5f}, kRed); }},
        {"cylinder", [](MeshData& m, const Mat4& x) { AddCylinder(m, x, 0.5f, 1.5f, 7, kRed); }},
        {"frustum", [](MeshData& m, const Mat4& x) { AddFrustum(m, x, 0.6f, 0.2f, 1.f, 6, kRed); }},
        {"cone", [](MeshData& m, const Mat4& x) { AddCone(m, x, 0.5f, 1.f, 5, kRed); }},
        {"sphere", [](MeshData& m, const Mat4& x) { AddSphere(m, x, 0.7f, 4, 6, kRed); }},
        {"capsule", [](MeshData& m, const Mat4& x) { AddCapsule(m, x, 0.3f, 1.6f, 8, kRed); }},
        {"capsule all caps", [](MeshData& m, const Mat4& x) { AddCapsule(m, x, 0.3f, 0.6f, 6, kRed); }},
        {"wedge", [](MeshData& m, const Mat4& x) { AddWedge(m, x, {2.f, 1.f, 3.f}, kRed); }},
        {"extruded square", [](MeshData& m, const Mat4& x) {
             // The outline runs counter-clockwise when x points right and y up.
             const std::vector<Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
             AddExtrusion(m, x, square, 0.4f, kRed);
         }},
    };
    return shapes;
}

TEST(Primitives, ConvexShapesAreValidAndFaceOutwardUnderAnyPlacement) {
    // Uneven scale tilts normals unless they are corrected and renormalised. Mirroring reverses
    // the winding, so the indices must be flipped to keep faces pointing outward.
    const std::vector<std::pair<std::string, Mat4>> placements{
        {"identity", Mat4(1)},
        {"moved, turned, stretched", At({3, -1, 2}, {30, 45, 10}, {2.f, 0.5f, 1.5f})},
        {"mirrored", At({0, 1, 0}, {0, 20, 0}, {-1.f, 1.f, 1.f})},
    };
    for (const Shape& s : ConvexShapes()) {
        for (const auto& [where, xf] : placements) {
            SCOPED_TRACE(s.name + " / " + where);
            MeshData m;
            s.add(m, xf);
            EXPECT_TRUE(IsValidMesh(m));
            EXPECT_TRUE(FacesOutward(m));
        }
    }
}

TEST(Primitives, BoxHasSixOutwardFacesAndTightBounds) {
    MeshData m;
    AddBox(m, At({1, 2, 3}), {2.f, 4.f, 6.f}, kRed);
    // Six faces with four vertices of their own give 24, and two triangles per face give 6 * 2 * 3
    // = 36 indices.
    EXPECT_EQ(m.vertices.size(), 24u);
    EXPECT_EQ(m.indices.size(), 36u);
    EXPECT_NEAR(glm::length(m.bounds.center - Vec3(1, 2, 3)), 0.f, 1e-5f);
    // Extents are half sizes: a box of 2, 4, 6 has extents 1, 2, 3.
    EXPECT_NEAR(glm::length(m.bounds.extents - Vec3(1, 2, 3)), 0.f, 1e-5f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 centroid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                               m.vertices[m.indices[t + 2]].position) / 3.f;
        EXPECT_GT(glm::dot(m.vertices[m.indices[t]].normal, centroid - Vec3(1, 2, 3)), 0.f);
    }
}

TEST(Primitives, PlaneFacesUpAndStandingShapesStartAtTheirBase) {
    MeshData plane;
    AddPlane(plane, Mat4(1), {2.f, 3.f}, kRed);
    ASSERT_TRUE(IsValidMesh(plane));
    for (const render::Vertex& v : plane.vertices) EXPECT_NEAR(v.normal.y, 1.f, 1e-6f);
    EXPECT_NEAR(plane.bounds.Size().x, 2.f, 1e-5f);
    EXPECT_NEAR(plane.bounds.Size().z, 3.f, 1e-5f);

    MeshData cyl, capsule;
    AddCylinder(cyl, Mat4(1), 0.5f, 2.f, 8, kRed);
    AddCapsule(capsule, Mat4(1), 0.25f, 1.f, 8, kRed);
    EXPECT_NEAR(cyl.bounds.Min().y, 0.f, 1e-5f);
    EXPECT_NEAR(cyl.bounds.Max().y, 2.f, 1e-5f);
    // The capsule's height includes its round ends, so a height of 1 spans exactly 0 to 1.
    EXPECT_NEAR(capsule.bounds.Min().y, 0.f, 1e-5f);
    EXPECT_NEAR(capsule.bounds.Max().y, 1.f, 1e-5f);
}

TEST(Primitives, TooFewSegmentsAreRaisedWithAWarning) {
    LogCapture log;
    MeshData m;
    // One segment cannot enclose a volume, so the count has to be raised for the outward check to
    // pass.
    AddCylinder(m, Mat4(1), 0.5f, 1.f, 1, kRed);
    EXPECT_TRUE(IsValidMesh(m));
    EXPECT_TRUE(FacesOutward(m));
    EXPECT_TRUE(log.Contains("segments"));
}

TEST(Primitives, FlatSizesAddNoDegenerateFaces) {
    MeshData m;
    AddBox(m, Mat4(1), {1.f, 0.f, 1.f}, kRed);  // only top and bottom survive
    AddCone(m, Mat4(1), 0.f, 1.f, 6, kRed);     // nothing at all
    EXPECT_TRUE(IsValidMesh(m));
    // With no height the four sides have no area and are left out. The two remaining faces give 2
    // * 2 * 3 = 12 indices, and the cone of radius 0 adds none.
    EXPECT_EQ(m.indices.size(), 12u);
}

TEST(Merge, TransformMovesBoundsAndKeepsIndicesLocal) {
    MeshData box;
    AddBox(box, Mat4(1), Vec3(1), kRed);

    MeshData moved;
    Merge(moved, box, At({5, 0, 0}));
    // Merging into an empty mesh must not stretch its bounds back to the origin.
    EXPECT_NEAR(moved.bounds.Min().x, 4.5f, 1e-5f);
    // The unit box reaches 0.5 either side of its centre at x = 5.
    EXPECT_NEAR(moved.bounds.Max().x, 5.5f, 1e-5f);

    Merge(moved, box, At({-5, 2, 0}, {0, 45, 0}));
    EXPECT_TRUE(IsValidMesh(moved));
    EXPECT_EQ(moved.vertices.size(), 48u);
    // A unit square turned by 45 degrees reaches half its diagonal, sqrt(0.5) or about 0.707, so
    // the left edge is near -5.707. The turn is about y and leaves the top at 2 + 0.5.
    EXPECT_NEAR(moved.bounds.Min().x, -5.f - std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(moved.bounds.Max().y, 2.5f, 1e-5f);
}

TEST(Merge, ScaledAndMirroredCopiesStayOutwardWithUnitNormals) {
    MeshData sphere;
    AddSphere(sphere, Mat4(1), 1.f, 4, 6, kRed);
    // One stretched and one mirrored copy of a finished sphere, so here Merge itself has to
    // correct the normals and the winding.
    for (const Mat4& xf : {At({0, 0, 0}, {0, 0, 0}, {3.f, 0.5f, 1.f}), At({1, 1, 1}, {10, 0, 0}, {-1.f, 2.f, 1.f})}) {
        MeshData m;
        Merge(m, sphere, xf);
        EXPECT_TRUE(IsValidMesh(m));
        EXPECT_TRUE(FacesOutward(m));
    }
}

TEST(Merge, SetBoneMarksEveryVertex) {
    MeshData m;
    AddBox(m, Mat4(1), Vec3(1), kRed);
    SetBone(m, 7);
    for (const render::Vertex& v : m.vertices) EXPECT_EQ(v.bone, 7);
}

}  // namespace
}  // namespace gulch::art
