#pragma once
// Network reachability as the device reports it: no server is contacted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::device {

// True when a non-loopback interface is up and running and a route goes through it
// (getifaddrs + /proc/net/route and /proc/net/ipv6_route).
bool NetworkReachable();

// Forces NetworkReachable's answer (tests, bots, the "offline" switch); nothing restores the probe.
void SetReachabilityOverride(std::optional<bool> value);

// The decision itself, on the texts of the two route tables and the names of the interfaces
// that are up: some usable route (flag up, not a reject route; for IPv6 not link-local or
// multicast) goes through one of those interfaces, loopback excluded.
bool RoutesReachable(std::string_view ipv4Routes, std::string_view ipv6Routes,
                     const std::vector<std::string>& upInterfaces);

}  // namespace gulch::device
