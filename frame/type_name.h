#pragma once
// Type names as C++ writes them, with their namespaces ("gulch::PoolManager"),
// taken from the compiler's own spelling of a template argument. Used where the
// game names a type in text: singleton messages and the objects they create.
#include <string_view>

// The probe lives outside namespace gulch on purpose: g++ leaves out of a
// template argument's name the namespaces the function itself is in.
namespace gulch_type_name_probe {
template <typename T>
constexpr std::string_view Spelling() {
#if defined(__clang__) || defined(__GNUC__)
    // g++:   "... Spelling() [with T = gulch::PoolManager; std::string_view = ...]"
    // clang: "... Spelling() [T = gulch::PoolManager]"
    constexpr std::string_view p = __PRETTY_FUNCTION__;
    constexpr std::size_t open = p.find('[');
    constexpr std::size_t start = p.find("T = ", open) + 4;
    constexpr std::size_t end = p.find_first_of(";]", start);
    return p.substr(start, end - start);
#else
#error "TypeFullName needs g++ or clang (the builds for Linux and Android)"
#endif
}
}  // namespace gulch_type_name_probe

namespace gulch {

// The fully qualified name of T, e.g. "gulch::PoolManager".
template <typename T>
constexpr std::string_view TypeFullName() {
    return gulch_type_name_probe::Spelling<T>();
}

// The name without its namespaces: "PoolManager".
template <typename T>
constexpr std::string_view TypeShortName() {
    std::string_view full = TypeFullName<T>();
    std::size_t colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

}  // namespace gulch
