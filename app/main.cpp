// gulch: the game's executable — window or headless, scenarios, screenshots.
#include "app/game.h"
#include "app/options.h"
#include "app/scenario_runner.h"
#include "platform/device/data_folder.h"
#include "platform/render/window/window.h"

#include <chrono>
#include <cstdio>
#include <iostream>

using namespace gulch;

int main(int argc, char** argv) {
    // Declarations that contradict each other would load scenes and saves the wrong way.
    if (const auto& faults = reflect::DeclarationErrors(); !faults.empty()) {
        for (const std::string& f : faults) std::fprintf(stderr, "gulch: %s\n", f.c_str());
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options opt;
    std::string error;
    if (!app::ParseOptions(args, opt, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("gulch %s\n", GULCH_VERSION);
        return 0;
    }

    app::GameConfig config;
    config.contentDir = opt.contentDir;
    config.dataDir = opt.dataDir;
    config.seed = opt.seed;
    config.headless = opt.headless || !opt.run.empty();
    config.width = opt.width;
    config.height = opt.height;
    config.adsFile = opt.adsFile;
    config.adLoadSeconds = opt.adLoadSeconds;
    config.adFailRate = opt.adFailRate;
    config.offline = opt.offline;
    app::Game game(config);
    // One game per data folder: a second one would interleave its saves with ours. A folder that
    // cannot be used at all only turns saving off (reported once); the game still plays.
    if (device::DataFolderUsable() && !device::LockDataFolder(error)) {
        std::fprintf(stderr, "gulch: %s\n", error.c_str());
        return 1;
    }
    if (!game.ConfigureAds(error)) {
        std::fprintf(stderr, "gulch: %s\n", error.c_str());
        return 1;
    }
    if (!game.LoadScene(opt.scene, error)) {
        std::fprintf(stderr, "gulch: %s\n", error.c_str());
        return 1;
    }
    Engine& engine = game.GetEngine();
    const float dt = static_cast<float>(1.0 / opt.fps);

    if (!opt.run.empty()) {
        app::ScenarioRunner runner(engine, game.Hooks(), std::cout, dt);
        app::ScenarioResult r = runner.RunFile(opt.run);
        if (r.exitCode != 0) std::fprintf(stderr, "gulch: %s: %s\n", opt.run.c_str(), r.message.c_str());
        return r.exitCode;
    }

    if (!config.headless) {
        WindowOptions w;
        w.width = opt.width;
        w.height = opt.height;
        if (opt.frames) w.frameLimit = static_cast<int>(*opt.frames);
        if (opt.seconds) w.secondsLimit = *opt.seconds;  // real seconds: a window runs at the display's pace
        w.screenshotOnExit = opt.screenshot;
        w.onKey = [&game](const std::string& key) { game.PressKey(key); };
        w.onSettings = [&game] { return game.OpenSettings(); };
        w.onPanelMove = [&game](int step) { return game.PanelMove(step); };
        w.onPanelSubmit = [&game] { return game.PanelSubmit(); };
        w.onPanelBack = [&game] { return game.PanelBack(); };
        WindowReport report;
        const int rc = RunWindowed(engine, w, &report);
        if (rc == 1) {
            std::fprintf(stderr, "gulch: %s\n", report.error.c_str());
            return rc;
        }
        if (rc == 2) std::fprintf(stderr, "gulch: the screenshot %s could not be written\n", opt.screenshot.c_str());
        if (opt.stats) {
            std::printf("gulch: window, scene %s, %d frames in %.2f real s (%.0f frames/s)\n", opt.scene.c_str(),
                        report.frames, report.seconds, report.seconds > 0 ? report.frames / report.seconds : 0.0);
            std::printf("gulch: %zu objects, %.2f ms per frame measured (worst %.2f ms), %s\n", engine.ObjectCount(),
                        report.meanFrameMs, report.worstFrameMs,
                        report.multisamples > 0 ? (std::to_string(report.multisamples) + "x multisampling").c_str()
                                                : "no multisampling");
            std::printf("gulch: last frame drawn with %d draw calls, %lld triangles\n", report.drawCalls,
                        static_cast<long long>(report.triangles));
        }
        return rc;
    }

    long frames = opt.frames ? *opt.frames : static_cast<long>(std::lround((opt.seconds ? *opt.seconds : 5.0) * opt.fps));
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) engine.Step(dt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gulch: scene %s, %ld frames, %.2f simulated s, %.3f s wall (%.0f frames/s)\n", opt.scene.c_str(), frames,
                engine.GetTime().time, wall, wall > 0 ? frames / wall : 0.0);
    if (!opt.screenshot.empty() && !game.Screenshot(opt.screenshot, error)) {
        std::fprintf(stderr, "gulch: %s\n", error.c_str());
        return 1;
    }
    if (opt.stats) {
        std::printf("gulch: %zu objects, %.4f ms per simulated frame\n", engine.ObjectCount(),
                    frames ? wall * 1000 / frames : 0.0);
        if (!opt.screenshot.empty())
            std::printf("gulch: last frame drawn with %d draw calls, %d triangles\n", game.LastDrawCalls(),
                        game.LastTriangles());
        else
            std::printf("gulch: headless runs draw nothing; add --screenshot FILE for draw calls\n");
    }
    return 0;
}
