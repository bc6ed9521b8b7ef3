#include "platform/device/data_folder.h"

#include "platform/core/log.h"
#include "platform/device/files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace gulch::device {
namespace {

std::mutex g_mutex;
std::string g_override;
std::string g_lastFailed;  // so a folder that cannot be made is reported once, not every call

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string Resolve() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    if (std::string dir = Env("GULCH_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules say relative values are invalid and must be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/gulch";
    std::string home = HomeFolder();
    if (home.empty()) return "gulch-data";
    return home + "/.local/share/gulch";
}

}  // namespace

const char* ProductName() { return "Gulch"; }

std::string DataFolder() {
    std::string dir = Resolve();
    if (!CreateFolder(dir)) {
        std::lock_guard lock(g_mutex);
        if (g_lastFailed != dir) {
            g_lastFailed = dir;
            log::Error("device: data folder '{}' cannot be created; saving will fail", dir);
        }
    }
    return dir;
}

void SetDataFolder(std::string path) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(path);
}

}  // namespace gulch::device
