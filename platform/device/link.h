#pragma once
// Opening web links in the user's browser.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::device {

// True for an http:// or https:// URL with a host part, no more than 2048 bytes, made only of
// printable ASCII without spaces (anything else must be percent-encoded).
bool IsOpenableLink(std::string_view url);

// Starts "xdg-open <url>" without a shell (posix_spawnp with an argument vector) and returns
// at once. Refuses anything IsOpenableLink rejects, with a log line. True when it was started.
bool OpenLink(std::string_view url);

// Test seam: replaces the program start; receives the argument vector ("xdg-open", url) and
// returns whether it started. An empty function restores the real start.
using LinkLauncher = std::function<bool(const std::vector<std::string>& argv)>;
void SetLinkLauncherForTests(LinkLauncher launcher);

}  // namespace gulch::device
