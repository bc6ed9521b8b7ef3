/*
 * Answers from local state alone: the override if one is set, otherwise the running interfaces
 * matched against the kernel's IPv4 and IPv6 route tables. NetworkReachable gathers the interface
 * names and both texts, and RoutesReachable parses them without touching the system, so it also
 * works on plain strings. The first usable route ends the search.
 */
#include "platform/device/reachability.h"

#include "platform/device/files.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <sstream>

namespace gulch::device {
namespace {

constexpr unsigned long kRouteUp = 0x1;       // RTF_UP
constexpr unsigned long kRouteReject = 0x200;  // RTF_REJECT

// Atomic, so one thread can set it while another asks.
std::atomic<int> g_override{-1};  // -1 probe, 0 unreachable, 1 reachable

// Text without leading hex digits, or too large for the type, leaves 0, which has no up flag and
// so rules the route out. "0003" gives 3: up set, reject clear.
unsigned long Hex(const std::string& s) {
    unsigned long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return name != "lo" && std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

std::vector<std::string> UpInterfaces() {
    std::vector<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return names;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        unsigned flags = a->ifa_flags;
        // getifaddrs lists an interface once per address, so a name can repeat here; the names are
        // only searched, so that does no harm.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && a->ifa_name)
            names.emplace_back(a->ifa_name);
    }
    freeifaddrs(list);
    return names;
}

}  // namespace

bool RoutesReachable(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const std::vector<std::string>& upInterfaces) {
    // /proc/net/route: Iface Destination Gateway Flags ... after one header line.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    std::getline(v4, line);
    while (std::getline(v4, line)) {
        auto f = Fields(line);
        if (f.size() < 4) continue;
        unsigned long flags = Hex(f[3]);
        if ((flags & kRouteUp) && !(flags & kRouteReject) && Listed(upInterfaces, f[0])) return true;
    }
    // /proc/net/ipv6_route: dest plen src plen nexthop metric refcnt use flags iface, no header.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        auto f = Fields(line);
        // Guards the reads of f[8], f[9] and the four-digit prefix below against short lines.
        if (f.size() < 10 || f[0].size() < 4) continue;
        // Link-local and multicast routes exist on any interface that is merely up.
        std::string prefix = f[0].substr(0, 4);
        if (prefix.substr(0, 2) == "ff" || prefix == "fe80") continue;
        unsigned long flags = Hex(f[8]);
        if ((flags & kRouteUp) && !(flags & kRouteReject) && Listed(upInterfaces, f[9])) return true;
    }
    return false;
}

bool NetworkReachable() {
    if (int o = g_override.load(); o >= 0) return o == 1;
    std::vector<std::string> up = UpInterfaces();
    // With no interface to match, no route could count, so the tables are not read.
    if (up.empty()) return false;
    std::string v4, v6;
    // Neither read's result is checked: a table whose text is empty adds no route, and the other
    // one can still decide.
    ReadFile("/proc/net/route", v4, 1u << 20);
    ReadFile("/proc/net/ipv6_route", v6, 1u << 20);
    return RoutesReachable(v4, v6, up);
}

void SetReachabilityOverride(std::optional<bool> value) {
    // An empty optional stores -1, which brings the probe back.
    g_override = value ? (*value ? 1 : 0) : -1;
}

}  // namespace gulch::device
