/*
 * Checks the triangles and batches the builder makes from quads, on the CPU alone. Fill tests
 * reduce the triangle list to an area and a centroid, so they hold however the builder cuts a
 * shape into triangles. The other tests read vertices and batches directly, for texture
 * coordinates, page numbers, clip bounds and the points where a new batch starts.
 */
#include "platform/render/overlay_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gulch::render {
namespace {

// Sums half the absolute cross product of two edges per triangle, so winding does not matter. A
// full 100 by 100 quad gives two triangles of 5000. Overlapping triangles would count twice, which
// is how a doubled wedge would show.
float Area(const OverlayBuilder& b) {
    float area = 0;
    const auto& v = b.Vertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a(v[i].position), p(v[i + 1].position), c(v[i + 2].position);
        area += std::abs((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) * 0.5f;
    }
    return area;
}

// Weights the middle of each triangle by its area, so a sliver barely moves the result. With no
// area at all it returns the origin instead of dividing by zero.
Vec2 Centroid(const OverlayBuilder& b) {
    Vec2 sum{0};
    float area = 0;
    const auto& v = b.Vertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a(v[i].position), p(v[i + 1].position), c(v[i + 2].position);
        float t = std::abs((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) * 0.5f;
        sum += (a + p + c) / 3.f * t;
        area += t;
    }
    return area > 0 ? sum / area : Vec2(0);
}

TEST(OverlayBuilderTest, FillsCoverTheirShareOfTheRect) {
    // Filling 0.25 from the right shows x from 75 to 100, so the centroid is at 87.5. A clockwise
    // quarter from the top covers the upper right quadrant, centred on (75, 75), and the same
    // quarter counter-clockwise mirrors it to (25, 75).
    struct Case { FillMethod method; FillOrigin origin; bool clockwise; float amount; Vec2 centroid; };
    // Rect (0,0)-(100,100); the centroid tells which part is shown. Radial fills sweep
    // by angle, so their area matches the amount only at whole octants.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.5f, {25, 50}},
        {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, {87.5f, 50}},
        {FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, {50, 25}},
        {FillMethod::Vertical, FillOrigin::Top, true, 0.5f, {50, 75}},
        {FillMethod::Radial360, FillOrigin::Top, true, 0.25f, {75, 75}},
        {FillMethod::Radial360, FillOrigin::Top, false, 0.25f, {25, 75}},
        {FillMethod::Radial360, FillOrigin::Bottom, true, 0.5f, {25, 50}},
        {FillMethod::Radial360, FillOrigin::Right, true, 0.625f, {-1, -1}},
        {FillMethod::Radial360, FillOrigin::Left, false, 0.875f, {-1, -1}},
        {FillMethod::Radial360, FillOrigin::Top, true, 1.f, {50, 50}},
    };
    for (const Case& c : cases) {
        OverlayBuilder b;
        Quad q;
        q.rect = {0, 0, 100, 100};
        q.fill = c.method;
        q.fillOrigin = c.origin;
        q.fillClockwise = c.clockwise;
        q.fillAmount = c.amount;
        b.AddQuad(q);
        SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << int(c.origin) << " amount " << c.amount);
        EXPECT_NEAR(Area(b), 10000.f * c.amount, 1.f);
        // A negative centroid marks a case where only the area is compared.
        if (c.centroid.x >= 0) {
            Vec2 got = Centroid(b);
            EXPECT_NEAR(got.x, c.centroid.x, 0.5f);
            EXPECT_NEAR(got.y, c.centroid.y, 0.5f);
        }
    }
}

TEST(OverlayBuilderTest, FillKeepsTextureCoordinatesWithTheirPixels) {
    OverlayBuilder b;
    Quad q;
    q.rect = {10, 20, 100, 50};
    q.uv = {0.5f, 0.25f, 0.25f, 0.5f};
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.5f;
    b.AddQuad(q);
    for (const OverlayVertex& v : b.Vertices()) {
        // Turns the position back into a fraction of the whole rect, not of the filled part. At
        // the cut, x = 60 gives tx = 0.5 and u = 0.625; a fill that squeezed the texture would
        // give 0.75 there.
        float tx = (v.position.x - 10) / 100, ty = (v.position.y - 20) / 50;
        EXPECT_NEAR(v.uv.x, 0.5f + tx * 0.25f, 1e-5f);
        EXPECT_NEAR(v.uv.y, 0.25f + ty * 0.5f, 1e-5f);
        EXPECT_LE(v.position.x, 60.f + 1e-4f);
    }
}

TEST(OverlayBuilderTest, BatchesRunsOfTwoTexturesAndOneSpace) {
    OverlayBuilder b;
    Quad plain, textured, third;
    plain.rect = textured.rect = third.rect = {0, 0, 10, 10};
    textured.texture = TextureId{7};
    third.texture = TextureId{9};
    Mat4 world(1.f);
    // Text and sprites interleaved, as a label over an icon: one batch, each vertex on its page.
    b.AddQuad(plain);
    b.AddQuad(textured);
    b.AddQuad(plain);
    b.AddQuad(textured);
    b.AddQuad(third);            // a third texture starts a batch
    b.AddQuad(third, &world);    // and so does the other space
    b.AddQuad(plain);
    // The first four quads share a batch, and the third texture, the world matrix and the return
    // to screen space each start another.
    ASSERT_EQ(b.Batches().size(), 4u);
    const OverlayBatch& mixed = b.Batches()[0];
    EXPECT_EQ(mixed.count, 24u);
    EXPECT_EQ(mixed.texture, TextureId{});
    ASSERT_TRUE(mixed.hasSecond);
    EXPECT_EQ(mixed.second, TextureId{7});
    // Each quad is six vertices, so 6 to 11 and 18 to 23 belong to the textured quads and carry
    // page 1.
    for (std::uint32_t i = 0; i < mixed.count; ++i)
        EXPECT_EQ(b.Vertices()[i].page, (i / 6) % 2 == 1 ? 1.f : 0.f) << "vertex " << i;
    EXPECT_EQ(b.Batches()[1].texture, TextureId{9});
    EXPECT_EQ(b.Batches()[1].first, 24u);
    EXPECT_TRUE(b.Batches()[2].world);
    EXPECT_FALSE(b.Batches()[3].world);
    // 24 mixed vertices and two batches of six come before it.
    EXPECT_EQ(b.Batches()[3].first, 36u);

    // Invisible quads add nothing, and Clear starts over.
    Quad hidden = plain;
    hidden.opacity = 0;
    Quad empty = plain;
    empty.fill = FillMethod::Radial360;
    empty.fillAmount = 0;
    // Clear must drop the batches along with the vertices, or the checks below would still find
    // the four from above.
    b.Clear();
    b.AddQuad(hidden);
    b.AddQuad(empty);
    EXPECT_TRUE(b.Vertices().empty());
    EXPECT_TRUE(b.Batches().empty());
}

TEST(OverlayBuilderTest, WorldQuadsAreTransformedAndClipIsCarried) {
    OverlayBuilder b;
    Quad q;
    q.rect = {0, 0, 2, 1};
    q.clip = true;
    q.clipRect = {5, 6, 10, 20};
    // The scale applies first: corner (2, 1, 0) becomes (1, 0.5, 0) and then moves to (1, 3.5, 4).
    Mat4 world = glm::translate(Mat4(1.f), Vec3(0, 3, 4)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    b.AddQuad(q, &world);
    Vec3 hi(-1e9f);
    for (const OverlayVertex& v : b.Vertices()) {
        hi = glm::max(hi, v.position);
        // The clip rect goes in as position and size and comes out as min and max, 5 + 10 and 6 +
        // 20. The world matrix leaves it alone.
        EXPECT_EQ(v.clip, Vec4(5, 6, 15, 26));
    }
    EXPECT_EQ(hi, Vec3(1, 3.5f, 4));
}

}  // namespace
}  // namespace gulch::render
