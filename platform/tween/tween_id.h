#pragma once
// TweenId: the name a tween is killed by. Three kinds, never equal across
// kinds: integers (instance ids), texts ("Unlocking", "5_UI") and enumeration
// values, which carry their enum type, so CollectibleType::Apple (3) equals
// neither the integer 3 nor another enum's 3.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace gulch::tween {

class TweenId {
public:
    enum class Kind : std::uint8_t { None, Int, Text, Enum };

    TweenId() = default;
    TweenId(int value) : kind_(Kind::Int), value_(value) {}
    TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    TweenId(std::string_view text) : kind_(Kind::Text), text_(text) {}
    TweenId(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    TweenId(E value) : kind_(Kind::Enum), tag_(&kEnumTag<E>), value_(static_cast<std::int64_t>(value)) {}

    Kind GetKind() const { return kind_; }
    // False for the empty id that tweens have until one is set.
    explicit operator bool() const { return kind_ != Kind::None; }
    std::int64_t Number() const { return value_; }
    const std::string& Text() const { return text_; }

    friend bool operator==(const TweenId& a, const TweenId& b) {
        return a.kind_ == b.kind_ && a.tag_ == b.tag_ && a.value_ == b.value_ && a.text_ == b.text_;
    }
    std::size_t Hash() const;

private:
    // One address per enum type: the type tag of enum ids.
    template <typename E>
    static inline const char kEnumTag = 0;

    Kind kind_ = Kind::None;
    const void* tag_ = nullptr;
    std::int64_t value_ = 0;
    std::string text_;
};

struct TweenIdHash {
    std::size_t operator()(const TweenId& id) const { return id.Hash(); }
};

}  // namespace gulch::tween
