#pragma once
// Engine log: three levels, one global switch, and a capture hook for tests.
// Lines go to stderr unless a capture sink is installed.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch {

enum class LogLevel { Info, Warning, Error };

namespace log {

// Global switch (the registry's logEnabled). While off, nothing is written or captured.
void SetEnabled(bool on);
bool Enabled();

// Replaces where lines go; an empty function restores stderr. Returns the old sink.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);

void Write(LogLevel level, std::string_view message);

// Formats into a buffer on the stack (longer lines spill to the heap), so a line
// logged mid-game costs no allocation.
void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args);

template <typename... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    if (Enabled()) WriteFormatted(LogLevel::Info, f, fmt::make_format_args(a...));
}
template <typename... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    if (Enabled()) WriteFormatted(LogLevel::Warning, f, fmt::make_format_args(a...));
}
template <typename... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    if (Enabled()) WriteFormatted(LogLevel::Error, f, fmt::make_format_args(a...));
}

}  // namespace log

// Collects log lines while alive (tests): restores the previous sink on destruction.
class LogCapture {
public:
    struct Line { LogLevel level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
private:
    std::vector<Line> lines_;
    log::Sink previous_;
};

}  // namespace gulch
