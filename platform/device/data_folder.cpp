/*
 * Works out where saves and preferences live, probes the save folder and claims it with a lock
 * file. DataFolder resolves the path afresh at each call, has Probe create and test the folder,
 * and keeps the reason for a failure in g_problem, which DataFolderProblem hands on to
 * DataFolderUsable and LockDataFolder. g_mutex guards the overrides and probe results. It is not
 * recursive, so it must be released before calling another function here that takes it.
 */
#include "platform/device/data_folder.h"

#include "platform/core/log.h"
#include "platform/device/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace gulch::device {
namespace {

std::mutex g_mutex;
std::string g_override;
std::string g_prefsOverride;
std::string g_lastFailed;  // so a folder that cannot be made is reported once, not every call

// Unset and empty variables both read as empty, so callers need one test for "not given".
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
    // Without a home the name is relative, so it lands in the working folder.
    if (home.empty()) return "gulch-data";
    return home + "/.local/share/gulch";
}

}  // namespace

const char* ProductName() { return "Gulch"; }

namespace {
// Why `dir` cannot hold the game's files, or empty. No call here throws.
std::string Probe(const std::string& dir) {
    if (dir.empty()) return "no folder is set";
    // Whether the folder is there afterwards decides, not what create_directories reported; `made`
    // only supplies the reason, ahead of `seen`.
    std::error_code made, seen;
    std::filesystem::create_directories(dir, made);
    if (!std::filesystem::is_directory(dir, seen)) {
        if (made) return made.message();
        if (seen) return seen.message();
        return "a file is in the way";
    }
    // Existing is not enough: files inside are reached only with search permission (X_OK) on the
    // folder.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

std::string g_problem;  // of the folder last resolved
}  // namespace

std::string FolderProblem(const std::string& folder) { return Probe(folder); }

std::string DataFolder() {
    std::string problem;
    return DataFolder(problem);
}

std::string DataFolder(std::string& problem) {
    static std::string probedInBatch;
    static std::uint64_t probedBatch = 0;
    std::string dir = Resolve();
    // 0 outside a batch, where each call probes again. Each outermost batch has its own serial, so
    // a result from an earlier batch does not count.
    const std::uint64_t batch = OpenWriteBatch();
    {
        std::lock_guard lock(g_mutex);
        if (batch != 0 && batch == probedBatch && dir == probedInBatch) {
            problem.clear();
            return dir;
        }
    }
    problem = Probe(dir);
    std::lock_guard lock(g_mutex);
    g_problem = problem;
    if (problem.empty()) {
        probedInBatch = dir;
        probedBatch = batch;
    }
    if (problem.empty()) {
        // Usable again: clearing the name lets a later failure of the same folder be logged anew.
        if (g_lastFailed == dir) g_lastFailed.clear();
    } else if (g_lastFailed != dir) {
        g_lastFailed = dir;
        log::Error("device: data folder '{}' cannot be used ({}); saving is off: the game plays on but keeps no "
                   "progress",
                   dir, problem);
    }
    return dir;
}

bool DataFolderUsable() { return DataFolderProblem().empty(); }

std::string DataFolderProblem() {
    // Called for its effect: it refreshes g_problem, and returns with g_mutex released so it can
    // be taken below.
    DataFolder();
    std::lock_guard lock(g_mutex);
    return g_problem;
}

bool LockDataFolder(std::string& error) {
    static std::string lockedDir;
    // Kept open on purpose, since closing the descriptor would give up the lock.
    static int lockFd = -1;
    std::string dir = DataFolder();
    if (lockFd >= 0 && lockedDir == dir) return true;
    if (std::string problem = DataFolderProblem(); !problem.empty()) {
        error = "the data folder '" + dir + "' cannot be used (" + problem + ")";
        return false;
    }
    std::string path = dir + "/" + kLockFileName;
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which would
    // hold the lock after the game has ended.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a second instance fail at once instead of waiting for the first to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? "another Gulch is already running with the data folder '" + dir +
                                         "'; only one game may use it at a time"
                                   : "cannot lock '" + path + "': " + std::strerror(err);
        return false;
    }
    // Reached only with the new lock in hand, so a failure above leaves the earlier claim in
    // place.
    if (lockFd >= 0) ::close(lockFd);  // the lock of a folder no longer in force
    lockFd = fd;
    lockedDir = dir;
    return true;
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
    // Trailing slashes must go first: "/saves/" would otherwise give "/saves/-prefs", inside the
    // data folder, instead of "/saves-prefs".
    if (std::string data = ChosenDataFolder(); !data.empty()) {
        while (data.size() > 1 && data.back() == '/') data.pop_back();
        return data + "-prefs";
    }
    if (std::string xdg = Env("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/gulch";
    std::string home = HomeFolder();
    if (home.empty()) return "gulch-prefs";
    return home + "/.config/gulch";
}

// An empty path removes the override, as PreferencesFolder skips an empty one.
void SetPreferencesFolder(std::string path) {
    std::lock_guard lock(g_mutex);
    g_prefsOverride = std::move(path);
}

}  // namespace gulch::device
