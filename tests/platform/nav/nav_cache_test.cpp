// Built meshes kept in a cache folder and loaded by the next build of the same inputs.
#include "nav_fixture.h"

#include "platform/core/log.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gulch::nav::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty cache. The cache folder is a static setting shared by every NavWorld in
// the process, so TearDown has to clear it, or later tests would go on using a folder that is
// gone.
class NavMeshCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that go on at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("gulch-nav-cache-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        NavWorld::SetMeshCacheFolder(folder.string());
    }
    void TearDown() override {
        NavWorld::SetMeshCacheFolder("");
        fs::remove_all(folder);
    }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        // SetUp removes the folder and does not create it, so it may not exist yet.
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }
    static std::vector<Vec3> Corners(NavWorld& w) {
        std::vector<Vec3> corners;
        // This route has to go round the wall, so its corners show differences in the mesh that a
        // straight path would not.
        w.FindPath({0, 0, -8}, {0, 0, 8}, &corners);
        return corners;
    }
    fs::path folder;
};

TEST_F(NavMeshCache, SecondBuildOfTheSameInputsMatchesAFreshBuild) {
    NavWorld built;
    ASSERT_TRUE(built.Build(GroundWithWall()));
    ASSERT_EQ(Entries().size(), 1u);
    const auto written = fs::last_write_time(Entries()[0]);

    // Capture starts after the first build, so it sees just the load, which must log nothing.
    LogCapture logs;
    NavWorld loaded;
    ASSERT_TRUE(loaded.Build(GroundWithWall()));
    EXPECT_TRUE(logs.Lines().empty());
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(fs::last_write_time(Entries()[0]), written);  // read, not written again
    EXPECT_EQ(loaded.Stats().polygons, built.Stats().polygons);
    EXPECT_EQ(loaded.Stats().dataBytes, built.Stats().dataBytes);
    EXPECT_EQ(Corners(loaded), Corners(built));

    // Turning the cache off forces a real build to compare the loaded mesh with.
    NavWorld::SetMeshCacheFolder("");
    NavWorld uncached;
    ASSERT_TRUE(uncached.Build(GroundWithWall()));
    EXPECT_EQ(Corners(loaded), Corners(uncached));
}

// Any input the build reads gives its own entry: a cached mesh never stands in for another town.
TEST_F(NavMeshCache, EachInputChangeGetsItsOwnEntry) {
    NavWorld w;
    ASSERT_TRUE(w.Build(GroundWithWall()));
    NavGeometry moved = GroundWithWall();
    moved.AddObstacle(NavBox{{6.f, 1.f, 6.f}, {1.f, 1.f, 1.f}});
    ASSERT_TRUE(w.Build(moved));
    // The box covers (6, 6), so the nearest mesh point must lie well away from it. A mesh reused
    // from the first build would give the point itself.
    ASSERT_GT(PlanarDistance(*w.NearestPoint({6, 0, 6}), {6, 0, 6}), 0.5f);
    BuildSettings wider;
    wider.agentRadius = 0.6f;
    ASSERT_TRUE(w.Build(GroundWithWall(), wider));
    NavGeometry cylinder = GroundWithWall();
    cylinder.AddObstacle(NavCylinder{{6.f, 0.f, 6.f}, 1.f, 2.f});
    ASSERT_TRUE(w.Build(cylinder));
    // Plain, with box, wider agent and with cylinder make four entries. The cylinder stands where
    // the box stood, yet must not share its entry.
    EXPECT_EQ(Entries().size(), 4u);
    // Back to the first inputs: its entry is used again and the mesh has no box at (6, 6).
    ASSERT_TRUE(w.Build(GroundWithWall()));
    EXPECT_EQ(Entries().size(), 4u);
    EXPECT_LT(PlanarDistance(*w.NearestPoint({6, 0, 6}), {6, 0, 6}), 0.01f);
}

// A damaged entry (a crash mid-copy, a disk error, a stale format) is built again and repaired.
TEST_F(NavMeshCache, DamagedEntryIsBuiltAgain) {
    NavWorld first;
    ASSERT_TRUE(first.Build(GroundWithWall()));
    ASSERT_EQ(Entries().size(), 1u);
    const fs::path entry = Entries()[0];
    const auto size = fs::file_size(entry);
    struct Case {
        const char* name;
        void (*damage)(const fs::path&, std::uintmax_t);
    };
    const Case cases[] = {
        {"truncated", [](const fs::path& p, std::uintmax_t n) { fs::resize_file(p, n / 2); }},
        {"flipped byte", [](const fs::path& p, std::uintmax_t n) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // The flip keeps the file's length, so checking the size alone would miss it. A
             // stream open both ways needs a seek between reading and writing, and the second seek
             // also goes back to the byte just read.
             f.seekg(static_cast<std::streamoff>(n - 7));
             char c = 0;
             f.get(c);
             f.seekp(static_cast<std::streamoff>(n - 7));
             f.put(static_cast<char>(c ^ 0x5a));
         }},
        {"header only", [](const fs::path& p, std::uintmax_t) { fs::resize_file(p, 3); }},
    };
    // Each case damages the entry that the build before it wrote anew, so a failed repair would
    // also upset the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(entry, size);
        LogCapture logs;
        NavWorld w;
        ASSERT_TRUE(w.Build(GroundWithWall()));
        EXPECT_TRUE(logs.Contains("damaged or out of date"));
        EXPECT_EQ(Corners(w), Corners(first));
        EXPECT_EQ(fs::file_size(entry), size);  // written whole again
    }
}

TEST_F(NavMeshCache, UnwritableFolderStillBuilds) {
    // A plain file at this path prevents the folder from being created. The build must then go on
    // without storing anything.
    std::ofstream(folder.string()) << "a file where the folder should be";
    NavWorld w;
    EXPECT_TRUE(w.Build(GroundWithWall()));
    EXPECT_GT(w.Stats().polygons, 0);
    fs::remove(folder);
}

}  // namespace
}  // namespace gulch::nav::test
