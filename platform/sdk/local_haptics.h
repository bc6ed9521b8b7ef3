#pragma once
// LocalHaptics: the haptics library's named presets. Each preset maps to one rumble pulse
// (strength 0..1, milliseconds) sent to the output hook the window layer installs (gamepad
// rumble); every play is counted per preset whether or not a hook is set. Main thread only.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace gulch::sdk {

enum class HapticPreset {
    Selection, Success, Warning, Failure,
    LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact,
};
inline constexpr int kHapticPresetCount = 9;

struct HapticPulse {
    float strength;  // 0..1
    int milliseconds;
};

// The preset's name as scene data spells it ("Selection", "LightImpact", ...), and back.
const char* HapticPresetName(HapticPreset preset);
std::optional<HapticPreset> HapticPresetFromName(std::string_view name);

// The pulse a preset plays.
HapticPulse PulseOf(HapticPreset preset);

class LocalHaptics {
public:
    using Output = std::function<void(float strength, int milliseconds)>;

    // Plays the preset: counts it and sends its pulse to the output. Nothing while disabled.
    void Play(HapticPreset preset);

    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // Where pulses go; an empty function means nowhere (plays are still counted).
    void SetOutput(Output output) { output_ = std::move(output); }

    int PlayCount(HapticPreset preset) const { return counts_[static_cast<int>(preset)]; }
    int TotalPlays() const;
    void ResetCounts() { counts_.fill(0); }

private:
    bool enabled_ = true;
    Output output_;
    std::array<int, kHapticPresetCount> counts_{};
};

}  // namespace gulch::sdk
