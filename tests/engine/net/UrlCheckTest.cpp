// The shared http/https address check, under both wordings its callers use.
#include "engine/net/UrlCheck.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr UrlRules kStrict{
    .empty = {},
    .bad_scheme = "scheme",
    .no_host = "host",
    .control_characters = "control",
};

constexpr UrlRules kLenient{
    .empty = "empty",
    .bad_scheme = "scheme",
    .no_host = "host",
    .control_characters = {},
};

TEST(UrlCheckTest, ReportsTheFirstBrokenRuleInTheCallersWords) {
    struct Case {
        const char* url;
        const char* strict;  // expected with kStrict, "" = accepted
        const char* lenient; // expected with kLenient
    };
    const Case cases[] = {
        {"https://example.org/a?b=1", "", ""},
        {"http://example.org", "", ""},
        {"HTTPS://Example.org", "", ""},
        {"", "scheme", "empty"},
        {"ftp://example.org", "scheme", "scheme"},
        {"market://details?id=x", "scheme", "scheme"},
        {"https:/example.org", "scheme", "scheme"},
        {"https://", "host", "host"},
        {"http:///path", "host", "host"},
        {"https://example.org/a b", "control", ""},
        {"https://example.org/\n", "control", ""},
        {"https://example.org/\x7f", "control", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(url_problem(c.url, kStrict), c.strict);
        EXPECT_EQ(url_problem(c.url, kLenient), c.lenient);
    }
}

} // namespace
