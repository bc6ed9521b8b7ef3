/*
 * Checks which links are handed to the desktop's opener and which are refused with a log entry. A
 * test launcher replaces the real one and records the argument list, so nothing is started, and
 * its return value becomes the result of OpenLink.
 */
#include "platform/device/link.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace gulch;

TEST(OpenLink, OnlyPlainWebLinksAreStartedWithoutAShell) {
    std::vector<std::vector<std::string>> started;
    device::SetLinkLauncherForTests([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    const char* accepted[] = {"https://example.com/privacy?x=1&y=2", "http://example.com", "HTTPS://Example.com/a;b"};
    const std::string refused[] = {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://example.com",
                                   "https://", "https:///path", "http://exa mple.com", "https://a.com/\nrm -rf",
                                   std::string("https://a.com/\0x", 15), "https://a.com/\x7f", "-https://a.com",
                                   "https://a.com/" + std::string(2100, 'x'), "", "https://a.com/\xC3\xA9"};
    for (const char* url : accepted) EXPECT_TRUE(device::OpenLink(url)) << url;
    for (const std::string& url : refused) {
        LogCapture log;
        EXPECT_FALSE(device::OpenLink(url)) << url;
        EXPECT_EQ(log.Count("refused to open link"), 1) << url;
    }
    // Counted after both loops: three accepted links and nothing from the refused ones.
    ASSERT_EQ(started.size(), 3u);
    // The whole link is a single argument, so the & in it has no shell meaning.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.com/privacy?x=1&y=2"}));

    device::SetLinkLauncherForTests([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(device::OpenLink("https://example.com")) << "a failed start is reported";
    device::SetLinkLauncherForTests({});
}
