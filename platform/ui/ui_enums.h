#pragma once
// Enumerations of the UI components, with the names scene files may write.
#include "platform/layout/ui_grid.h"
#include "platform/reflect/codec.h"

#include <cstdint>

namespace gulch {

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
// Expand: the whole reference area fits inside the screen; Shrink: the screen
// fits inside it; MatchWidthOrHeight: blends the two axes' ratios by `matchWidthOrHeight`.
enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where a text sits in its rectangle (the same nine anchors as a grid's alignment).
using TextAnchor = layout::Alignment;

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
enum class FitMode : std::uint8_t { Unconstrained, PreferredSize };

}  // namespace gulch

namespace gulch::reflect {
template <> struct EnumNames<RenderMode> {
    static constexpr std::array<const char*, 2> names{"ScreenSpaceOverlay", "WorldSpace"};
};
template <> struct EnumNames<ScaleMode> {
    static constexpr std::array<const char*, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <> struct EnumNames<ScreenMatchMode> {
    static constexpr std::array<const char*, 3> names{"MatchWidthOrHeight", "Expand", "Shrink"};
};
template <> struct EnumNames<ImageType> {
    static constexpr std::array<const char*, 3> names{"Simple", "Sliced", "Filled"};
};
template <> struct EnumNames<FillMethod> {
    static constexpr std::array<const char*, 5> names{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};
template <> struct EnumNames<layout::Alignment> {
    static constexpr std::array<const char*, 9> names{"UpperLeft", "UpperCenter", "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft", "LowerCenter", "LowerRight"};
};
template <> struct EnumNames<SliderDirection> {
    static constexpr std::array<const char*, 4> names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};
template <> struct EnumNames<FitMode> {
    static constexpr std::array<const char*, 2> names{"Unconstrained", "PreferredSize"};
};
template <> struct EnumNames<layout::Corner> {
    static constexpr std::array<const char*, 4> names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <> struct EnumNames<layout::StartAxis> {
    static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
template <> struct EnumNames<layout::Constraint> {
    static constexpr std::array<const char*, 3> names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};
}  // namespace gulch::reflect
