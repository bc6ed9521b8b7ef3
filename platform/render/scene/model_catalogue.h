#pragma once
// The models a MeshRenderer can name, built from the art library on first use
// and kept for the life of the process: every renderer of one key shares one
// mesh, so the GPU side can upload it once and draw all of them instanced.
//
// Keys: "ground"; "building/<kind>" (general_store, bank, saloon, hotel,
// sheriff, stable, train_station, mill, brewery, gunsmith); "prop/tree" (whole),
// "prop/tree_stump", "prop/tree_slice:<i>", "prop/tree_crown", "prop/bush",
// "prop/berries:<i>", "prop/hayfield", "prop/hay", "prop/rock", "prop/fence",
// "prop/rails", "prop/cactus", "prop/barrel"; "pad/plus", "pad/coin";
// "item/<goods>" (coin, wood, dragonfruit, apple, beer, stone, revolver,
// shotgun, hay); "vehicle/locomotive", "vehicle/wagon"; "money_stack";
// white primitives "primitive/box|sphere|cylinder|cone|capsule|plane", 1 m
// across (box and sphere centred on the origin, the others standing on it).
// A ":<n>" suffix picks a variant where the model has them (rocks, cacti, tree
// crowns, tree slices and berry clusters by index); the parts of one tree or bush
// are all in the whole model's space, so they line up at one origin.
#include "platform/render/mesh_data.h"
#include "platform/render/render_types.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gulch {

class ModelCatalogue {
public:
    // The process-wide catalogue.
    static ModelCatalogue& Shared();

    // The mesh of `key`, built on first use; null (and one warning per key) when
    // the key names no model.
    const render::MeshData* Find(std::string_view key);
    // Whether `key` names a model, without building it.
    static bool IsKnown(std::string_view key);
    // The base keys (without variants), for tools and tests.
    static std::span<const std::string_view> Keys();

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<render::MeshData>, render::NameHash, std::equal_to<>> built_;
    std::unordered_map<std::string, bool> warned_;
};

}  // namespace gulch
