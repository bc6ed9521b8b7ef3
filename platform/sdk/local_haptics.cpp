#include "platform/sdk/local_haptics.h"

namespace gulch::sdk {
namespace {

struct PresetInfo {
    const char* name;
    HapticPulse pulse;
};

// Strengths and lengths chosen to feel like the phone patterns on a gamepad: selection is a
// tick, impacts grow with their weight, notifications are longer.
constexpr std::array<PresetInfo, kHapticPresetCount> kPresets{{
    {"Selection", {0.25f, 15}},
    {"Success", {0.5f, 60}},
    {"Warning", {0.7f, 90}},
    {"Failure", {0.9f, 120}},
    {"LightImpact", {0.3f, 20}},
    {"MediumImpact", {0.55f, 30}},
    {"HeavyImpact", {0.85f, 40}},
    {"RigidImpact", {1.0f, 15}},
    {"SoftImpact", {0.4f, 50}},
}};

}  // namespace

const char* HapticPresetName(HapticPreset preset) { return kPresets[static_cast<int>(preset)].name; }

std::optional<HapticPreset> HapticPresetFromName(std::string_view name) {
    for (int i = 0; i < kHapticPresetCount; ++i)
        if (name == kPresets[i].name) return static_cast<HapticPreset>(i);
    return std::nullopt;
}

HapticPulse PulseOf(HapticPreset preset) { return kPresets[static_cast<int>(preset)].pulse; }

void LocalHaptics::Play(HapticPreset preset) {
    if (!enabled_) return;
    ++counts_[static_cast<int>(preset)];
    if (output_) {
        HapticPulse p = PulseOf(preset);
        output_(p.strength, p.milliseconds);
    }
}

int LocalHaptics::TotalPlays() const {
    int n = 0;
    for (int c : counts_) n += c;
    return n;
}

}  // namespace gulch::sdk
