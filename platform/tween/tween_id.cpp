/*
 * Hashes an id's kind with the payload that kind uses, so equal ids hash alike.
 */
#include "platform/tween/tween_id.h"

#include <functional>

namespace gulch::tween {

std::size_t TweenId::Hash() const {
    const std::size_t k = static_cast<std::size_t>(kind_) * 0x9e3779b97f4a7c15ull;
    switch (kind_) {
        case Kind::Text: return k ^ std::hash<std::string_view>{}(Text());
        // The tag helps separate equal values of different enums.
        case Kind::Enum: return k ^ std::hash<const void*>{}(tag_) ^ (std::hash<std::int64_t>{}(value_) * 31u);
        default: return k ^ std::hash<std::int64_t>{}(value_);
    }
}

}  // namespace gulch::tween
