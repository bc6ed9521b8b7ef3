// gulch: the game's executable — window or headless, scenarios, screenshots.
#include "app/autoplay/autoplay.h"
#include "app/game.h"
#include "app/options.h"
#include "app/replay/recording.h"
#include "app/replay/replayer.h"
#include "app/replay/state_hash.h"
#include "app/scenario_runner.h"
#include "platform/device/data_folder.h"
#include "platform/input/input_system.h"
#include "platform/render/window/window.h"
#include "platform/ui/button.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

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

    // A recording is read whole before anything runs: a damaged one is refused with its reason.
    app::Recording recording;
    if (!opt.replay.empty()) {
        if (!app::ReadRecording(opt.replay, recording, error)) {
            std::fprintf(stderr, "gulch: %s\n", error.c_str());
            return 1;
        }
        opt.seed = recording.seed;
        opt.scene = recording.scene;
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
    const auto loadStart = std::chrono::steady_clock::now();  // the window's start line counts from here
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
    Engine& engine = game.GetEngine();
    const float dt = static_cast<float>(1.0 / opt.fps);

    // Record, replay and the bot hook in before each frame, in a window and headless alike.
    std::unique_ptr<app::RecordingWriter> writer;
    std::unique_ptr<app::Replayer> replayer;
    std::unique_ptr<app::autoplay::Bot> bot;
    // The scene and what hooks into it. A window runs this on a worker thread while it makes
    // its window and context (nothing here uses SDL or GL); headless runs it first. Returns
    // why it could not ("" when all is set).
    auto prepare = [&]() -> std::string {
        std::string why;
        if (!game.LoadScene(opt.scene, why)) return why;
        if (!opt.run.empty()) return "";  // a scenario drives the game itself
        if (!opt.record.empty()) {
            writer = std::make_unique<app::RecordingWriter>();
            if (!writer->Open(opt.record, opt.seed, opt.scene, app::StartHash(engine), why)) return why;
            // Taps a finger makes in the window; the bot's taps are recorded where it makes them.
            ui::SetTapObserver([&writer](Selectable& s) { writer->Tap(s.GetSceneObject().GetTransform().Path()); });
        }
        if (!opt.replay.empty()) {
            const std::uint64_t start = app::StartHash(engine);
            if (start != recording.startHash)
                return opt.replay + " started from another save (state " + app::HashText(recording.startHash) +
                       ", here " + app::HashText(start) +
                       "): replay it with a --data-dir holding the save it was recorded from (an empty folder for a "
                       "recording made from an empty one)";
            replayer = std::make_unique<app::Replayer>(game, recording);
        }
        if (opt.autoplay) {
            app::autoplay::Options b;
            if (opt.autoplayMinutes) b.minutes = *opt.autoplayMinutes;
            if (opt.autoplayUnlocks) b.unlocks = *opt.autoplayUnlocks;
            b.logFile = opt.autoplayLog;
            b.tap = [&writer](Button& button) {
                if (writer) writer->Tap(button.GetSceneObject().GetTransform().Path());
                return ui::Tap(button);
            };
            bot = std::make_unique<app::autoplay::Bot>(engine, b, std::cout);
        }
        return "";
    };
    if (config.headless) {
        if (const std::string why = prepare(); !why.empty()) {
            std::fprintf(stderr, "gulch: %s\n", why.c_str());
            return 1;
        }
        if (!opt.run.empty()) {
            app::ScenarioRunner runner(engine, game.Hooks(), std::cout, dt);
            app::ScenarioResult r = runner.RunFile(opt.run);
            if (r.exitCode != 0) std::fprintf(stderr, "gulch: %s: %s\n", opt.run.c_str(), r.message.c_str());
            return r.exitCode;
        }
    }
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    std::string replayError;
    auto beforeFrame = [&](float& step) {
        if (replayer && !replayer->Next(step, replayError)) return false;
        if (bot && !bot->BeforeFrame()) return false;
        if (writer) writer->Frame(step, Input::Joystick().Axes());
        return true;
    };
    auto driven = [&] { return replayer || bot; };
    // What the run reached: the state hash, the recording's end, the replay's verdict, the bot's summary.
    auto finish = [&](int rc) {
        const std::uint64_t hash = app::StateHash(engine);
        if (bot) {
            std::printf("%s\n", bot->Summary().c_str());
            if (!bot->Finished()) rc = rc ? rc : 1;
        }
        if (writer) {
            ui::SetTapObserver({});
            if (!writer->Close(hash, error)) {
                std::fprintf(stderr, "gulch: %s\n", error.c_str());
                rc = 1;
            } else {
                std::printf("gulch: recorded %ld frames to %s, state hash %s\n", writer->FrameCount(), opt.record.c_str(),
                            app::HashText(hash).c_str());
            }
        }
        if (replayer) {
            const long total = recording.FrameCount();
            if (replayer->Failed()) {
                std::fprintf(stderr, "gulch: %s: %s\n", opt.replay.c_str(), replayError.c_str());
                rc = 1;
            } else if (replayer->FramesPlayed() < total) {
                std::fprintf(stderr, "gulch: the replay of %s stopped after %ld of its %ld frames\n", opt.replay.c_str(),
                             replayer->FramesPlayed(), total);
                rc = 1;
            } else if (hash != recording.endHash) {
                std::fprintf(stderr, "gulch: replayed %ld frames of %s: state hash %s differs from the recorded %s\n", total,
                             opt.replay.c_str(), app::HashText(hash).c_str(), app::HashText(recording.endHash).c_str());
                rc = 1;
            } else {
                std::printf("gulch: replayed %ld frames of %s: state hash %s, the recorded state\n", total,
                            opt.replay.c_str(), app::HashText(hash).c_str());
            }
        }
        return rc;
    };

    if (!config.headless) {
        WindowOptions w;
        w.width = opt.width;
        w.height = opt.height;
        if (opt.frames) w.frameLimit = static_cast<int>(*opt.frames);
        if (opt.seconds) w.secondsLimit = *opt.seconds;  // real seconds: a window runs at the display's pace
        w.screenshotOnExit = opt.screenshot;
        w.loadMs = loadMs;
        w.whileOpening = prepare;
        // Keys are recorded by the name Game::PressKey takes them under; a replay takes none live.
        auto recordKey = [&writer](const char* name, bool took) {
            if (writer && took) writer->Key(name);
            return took;
        };
        if (opt.replay.empty()) {
            w.onKey = [&game, recordKey](const std::string& key) { recordKey(key.c_str(), game.PressKey(key)); };
            w.onSettings = [&game, recordKey] { return recordKey("Settings", game.OpenSettings()); };
            w.onPanelMove = [&game, recordKey](int step) { return recordKey(step < 0 ? "Up" : "Down", game.PanelMove(step)); };
            w.onPanelSubmit = [&game, recordKey] { return recordKey("Return", game.PanelSubmit()); };
            w.onPanelBack = [&game, recordKey] { return recordKey("Escape", game.PanelBack()); };
        }
        if (opt.autoplay && opt.fast) {
            // Fast-forward: every drawn frame is one fixed step, drawn as soon as it is ready.
            w.vsync = false;
            w.onFrame = [&beforeFrame, dt](float& step) {
                step = dt;
                return beforeFrame(step);
            };
        } else {
            w.onFrame = beforeFrame;
        }
        WindowReport report;
        int rc = RunWindowed(engine, w, &report);
        if (rc == 1) {
            std::fprintf(stderr, "gulch: %s\n", report.error.c_str());
            return rc;
        }
        if (rc == 2) std::fprintf(stderr, "gulch: the screenshot %s could not be written\n", opt.screenshot.c_str());
        if (writer || driven()) {
            const int out = finish(rc);
            if (!opt.stats) return out;
            rc = out;
        }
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

    // A bot or a replay runs until it is done, unless a frame or time limit comes first.
    const bool limited = opt.frames || opt.seconds || !driven();
    long frames = opt.frames ? *opt.frames : static_cast<long>(std::lround((opt.seconds ? *opt.seconds : 5.0) * opt.fps));
    // The bot plays at the wall clock's pace unless told to run fast (the step stays the same).
    const bool paced = bot && !opt.fast;
    auto start = std::chrono::steady_clock::now();
    long i = 0;
    for (; !limited || i < frames; ++i) {
        float step = dt;
        if (!beforeFrame(step)) break;
        engine.Step(step);
        if (paced) std::this_thread::sleep_until(start + std::chrono::duration<double>((i + 1) * static_cast<double>(dt)));
    }
    frames = i;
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
    return finish(0);
}
