/*
 * Sends log lines to the installed sink, or to stderr when there is none. The on/off switch is
 * atomic and read without the lock; the mutex guards the sink and keeps lines from interleaving.
 * LogCapture swaps itself in as the sink and later puts the previous one back.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace gulch {
namespace {
std::atomic<bool> g_enabled{true};
std::mutex g_mutex;
log::Sink g_sink;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace log {
void SetEnabled(bool on) { g_enabled = on; }
bool Enabled() { return g_enabled; }
Sink SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}
void Write(LogLevel level, std::string_view message) {
    if (!g_enabled) return;
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // Runs with the mutex held, so a sink must not log or call SetSink itself.
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
}
void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) {
    fmt::memory_buffer line;
    fmt::vformat_to(fmt::appender(line), format, args);
    Write(level, std::string_view(line.data(), line.size()));
}
}  // namespace log

LogCapture::LogCapture() {
    // The sink keeps this pointer, so nested captures must end in reverse order of creation.
    previous_ = log::SetSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() { log::SetSink(std::move(previous_)); }
bool LogCapture::Contains(std::string_view f) const { return Count(f) > 0; }
// Counts matching lines, not occurrences within a line.
int LogCapture::Count(std::string_view f) const {
    int n = 0;
    for (auto& l : lines_) n += l.text.find(f) != std::string::npos;
    return n;
}

}  // namespace gulch
