/*
 * Checks a web link and hands it to the desktop's opener as a child process. OpenLink validates
 * first, then passes one argument vector to the installed launcher or, when that is empty, to
 * Spawn. The mutex guards the launcher, which the test setter can replace.
 */
#include "platform/device/link.h"

#include "platform/core/log.h"
#include "platform/device/files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace gulch::device {
namespace {

std::mutex g_mutex;
LinkLauncher g_launcher;

bool Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // These pointers borrow from `args`, so the strings must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so `rc` is used here and not errno.
    if (rc != 0) {
        log::Error("device: cannot start {}: {}", args[0], std::strerror(rc));
        return false;
    }
    // Reap the opener when it exits so it never lingers as a zombie; the game does not wait.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so only EINTR retries.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

// Only `s` is folded, so `prefix` must be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    if (url.size() > 2048) return false;
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    return true;
}

bool OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) {
        log::Warning("device: refused to open link '{}': only plain http:// and https:// URLs are opened",
                     PrintableName(url));
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    LinkLauncher launcher;
    {
        // The copy lets the launcher run without the lock, so it may itself call
        // SetLinkLauncherForTests.
        std::lock_guard lock(g_mutex);
        launcher = g_launcher;
    }
    return launcher ? launcher(argv) : Spawn(argv);
}

void SetLinkLauncherForTests(LinkLauncher launcher) {
    std::lock_guard lock(g_mutex);
    g_launcher = std::move(launcher);
}

}  // namespace gulch::device
