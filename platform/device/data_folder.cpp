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
std::string g_prefsOverride;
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

// The data folder someone chose (SetDataFolder, then $GULCH_DATA_DIR); empty for the device default.
std::string ChosenDataFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    return Env("GULCH_DATA_DIR");
}

std::string Resolve() {
    if (std::string dir = ChosenDataFolder(); !dir.empty()) return dir;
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

std::string PreferencesFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_prefsOverride.empty()) return g_prefsOverride;
    }
    if (std::string dir = Env("GULCH_PREFS_DIR"); !dir.empty()) return dir;
    if (std::string data = ChosenDataFolder(); !data.empty()) {
        while (data.size() > 1 && data.back() == '/') data.pop_back();
        return data + "-prefs";
    }
    if (std::string xdg = Env("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/gulch";
    std::string home = HomeFolder();
    if (home.empty()) return "gulch-prefs";
    return home + "/.config/gulch";
}

void SetPreferencesFolder(std::string path) {
    std::lock_guard lock(g_mutex);
    g_prefsOverride = std::move(path);
}

}  // namespace gulch::device
