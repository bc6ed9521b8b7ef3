#pragma once
// TweenId: the name a tween is killed by. Three kinds, never equal across
// kinds: integers (instance ids), texts ("Unlocking", "5_UI") and enumeration
// values, which carry their enum type, so CollectibleType::Apple (3) equals
// neither the integer 3 nor another enum's 3.
//
// Ids are made and copied whenever a tween starts (a tree cut, a coin flown),
// so a text id lives inside the id itself: naming a tween never touches the
// heap. Only a text longer than kInlineText, which the game never uses, is
// kept on the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace gulch::tween {

class TweenId {
public:
    enum class Kind : std::uint8_t { None, Int, Text, Enum };
    static constexpr std::size_t kInlineText = 45;

    TweenId() = default;
    TweenId(int value) : value_(value), kind_(Kind::Int) {}
    TweenId(std::string_view text) : kind_(Kind::Text) { SetText(text); }
    TweenId(const std::string& text) : TweenId(std::string_view(text)) {}
    TweenId(const char* text) : TweenId(std::string_view(text ? text : "")) {}
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    TweenId(E value) : tag_(&kEnumTag<E>), value_(static_cast<std::int64_t>(value)), kind_(Kind::Enum) {}

    Kind GetKind() const { return kind_; }
    // False for the empty id that tweens have until one is set.
    explicit operator bool() const { return kind_ != Kind::None; }
    std::int64_t Number() const { return value_; }
    std::string_view Text() const {
        return onHeap_ ? std::string_view(long_) : std::string_view(inline_, inlineLength_);
    }

    friend bool operator==(const TweenId& a, const TweenId& b) {
        return a.kind_ == b.kind_ && a.tag_ == b.tag_ && a.value_ == b.value_ && a.Text() == b.Text();
    }
    std::size_t Hash() const;

private:
    // One address per enum type: the type tag of enum ids.
    template <typename E>
    static inline const char kEnumTag = 0;

    void SetText(std::string_view text) {
        if (text.size() > kInlineText) {
            long_ = text;
            onHeap_ = true;
            return;
        }
        if (!text.empty()) std::memcpy(inline_, text.data(), text.size());
        inlineLength_ = static_cast<std::uint8_t>(text.size());
    }

    const void* tag_ = nullptr;
    std::int64_t value_ = 0;
    std::string long_;
    char inline_[kInlineText] = {};
    std::uint8_t inlineLength_ = 0;
    Kind kind_ = Kind::None;
    bool onHeap_ = false;
};

struct TweenIdHash {
    std::size_t operator()(const TweenId& id) const { return id.Hash(); }
};

}  // namespace gulch::tween
