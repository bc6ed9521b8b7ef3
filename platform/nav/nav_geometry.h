#pragma once
// Input of a mesh build: walkable ground and the obstacles that carve it.
#include "platform/nav/nav_types.h"

#include <cstdint>
#include <vector>

namespace gulch::nav {

class NavGeometry {
public:
    // Adds one walkable triangle. Either winding is accepted: ground faces up.
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Adds an indexed walkable triangle mesh (three indices per triangle);
    // triangles with an index out of range are skipped with a warning.
    void AddTriangles(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices);
    // Adds a box whose top face (local +y) is walkable ground.
    void AddGroundBox(const NavBox& box);
    // Adds a flat ground rectangle at height y spanning [min.x,max.x] x [min.y,max.y] in x/z.
    void AddGroundRect(const Vec2& min, const Vec2& max, float y = 0.f);
    // Adds a box obstacle: nothing inside its footprint (grown by the agent
    // radius) is walkable between its bottom and top.
    void AddObstacle(const NavBox& box);
    // Adds an upright cylinder obstacle.
    void AddObstacle(const NavCylinder& cylinder);

    // Removes everything.
    void Clear();
    bool Empty() const { return indices_.empty(); }

    // Walkable triangles as a vertex list and three indices per triangle.
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<NavBox>& ObstacleBoxes() const { return boxes_; }
    const std::vector<NavCylinder>& ObstacleCylinders() const { return cylinders_; }
    // Bounds of the walkable triangles (obstacles outside them don't matter).
    Bounds WalkableBounds() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<NavBox> boxes_;
    std::vector<NavCylinder> cylinders_;
};

}  // namespace gulch::nav
