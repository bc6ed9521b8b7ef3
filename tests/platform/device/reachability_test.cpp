/*
 * Checks the decision whether a network is reachable, made from the text of the Linux IPv4 and
 * IPv6 route tables and a list of interfaces that are up. The table test passes all three as plain
 * values, so it does not depend on the machine. The second test forces the answer through a
 * process-wide override.
 */
#include "platform/device/reachability.h"

#include <gtest/gtest.h>

using namespace gulch::device;

namespace {
const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
std::string V4(const char* rows) { return std::string(kV4Header) + rows; }
}  // namespace

TEST(Reachability, RouteThroughAnUpInterface) {
    struct Case {
        const char* what;
        std::string v4, v6;
        std::vector<std::string> up;
        bool expected;
    };
    // The flags column is hexadecimal: 0003 contains the up bit 1, 0002 in a later row lacks it,
    // and 0201 is up but also carries the reject bit 200.
    const std::string defaultViaEth0 = V4("eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    const std::string v6Global =
        "20010db8000000000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001     wlan0\n";
    // Differs from the global route in its destination alone: fe80 is the link-local prefix, which
    // leads no further than the local link.
    const std::string v6LinkLocal =
        "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001     wlan0\n";
    const Case cases[] = {
        {"default route via an up interface", defaultViaEth0, "", {"eth0"}, true},
        {"interface is down", defaultViaEth0, "", {"wlan0"}, false},
        {"no interface up", defaultViaEth0, "", {}, false},
        {"route not up", V4("eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"), "", {"eth0"}, false},
        {"reject route", V4("eth0\t00000000\t00000000\t0201\t0\t0\t100\t00000000\t0\t0\t0\n"), "", {"eth0"}, false},
        {"loopback never counts", V4("lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"), "", {"lo"}, false},
        {"only a header", V4(""), "", {"eth0"}, false},
        {"IPv6 global route", V4(""), v6Global, {"wlan0"}, true},
        {"IPv6 link-local only", V4(""), v6LinkLocal, {"wlan0"}, false},
        {"garbage", "x", "y z", {"eth0"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RoutesReachable(c.v4, c.v6, c.up), c.expected) << c.what;
}

TEST(Reachability, OverrideForcesTheAnswer) {
    SetReachabilityOverride(false);
    EXPECT_FALSE(NetworkReachable());
    SetReachabilityOverride(true);
    EXPECT_TRUE(NetworkReachable());
    // Removing the override restores live probing, whose answer depends on the machine and is
    // therefore not checked.
    SetReachabilityOverride(std::nullopt);
    (void)NetworkReachable();  // the live probe runs without crashing on this machine
}
