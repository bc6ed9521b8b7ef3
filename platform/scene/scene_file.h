#pragma once
// Scene files: JSON (comments allowed) describing shared assets, templates and
// the object hierarchy of a scene. docs/scene-format.md is the manual.
//
// Loading is all or nothing: the whole file is read, every object staged out of
// the running world (no lifecycle calls), every reference and binding
// resolved. Only then is the scene committed; a bad file leaves the running
// game as it was and yields one message naming the file, the JSON path and
// what was expected.
#include "platform/scene/engine.h"

#include <functional>
#include <memory>
#include <string>

namespace gulch {

struct SceneFileLimits {
    std::size_t maxBytes = 8u << 20;         // [Limit: per file] [Units: bytes]
    int maxDepth = 64;                       // [Limit: brackets open at once, per file]
    int maxIncludes = 256;                   // [Limit: distinct files included, all levels]
    std::size_t maxIncludeBytes = 32u << 20; // [Limit: all included files together] [Units: bytes]
};

class SceneFile {
public:
    struct Impl;

    // Reads and stages the content file `name` ("scenes/town.json", through device::Content()).
    // On failure returns nullptr with `error` set. Includes are content names relative to the
    // including file and never leave the content folder; each file is read once per load.
    static std::unique_ptr<SceneFile> Stage(Engine& engine, const std::string& name, std::string& error,
                                            const SceneFileLimits& limits = {});
    // Same from text (tests); `name` is used in messages and as the content name includes
    // are resolved against.
    static std::unique_ptr<SceneFile> StageText(Engine& engine, const std::string& name, const std::string& text,
                                                std::string& error, const SceneFileLimits& limits = {});
    ~SceneFile();

    // Moves the staged objects into the active scene; creation calls run in
    // execution order. Shared assets and templates were registered at staging.
    void Commit();

    // Registers a scene named `name` that loads the content file `file` (validated before the
    // running scene is torn down).
    static void Register(Engine& engine, const std::string& name, const std::string& file);

    // Layer names ("Player", "Ground") map to numbers through this hook, which
    // the physics module installs; without it only numbers are accepted.
    static void SetLayerResolver(std::function<int(std::string_view)> resolver);

private:
    explicit SceneFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Reads a JSON content file with comments, refusing oversized or over-deep input.
// On failure returns false and sets `error` ("file:line:column: ...").
bool ReadJsonFile(const std::string& name, reflect::Json& out, std::string& error, const SceneFileLimits& limits = {});
bool ParseJsonText(const std::string& name, const std::string& text, reflect::Json& out, std::string& error,
                   const SceneFileLimits& limits = {});

}  // namespace gulch
