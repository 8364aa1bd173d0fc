// Every log line is one line: control characters in a value are escaped, and a huge value is cut.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks log_safe directly, then checks through a capture that lines written by the logging
// functions get the same treatment. Control characters become visible escapes, so a value cannot
// start a line of its own, and text beyond the limit is replaced by a count of the bytes left out.
TEST(LogTest, ControlCharactersAreEscapedAndLongTextsCut) {
    struct Case {
        const char* name;
        std::string text;
        // The limit counts bytes, without the note added after a cut. With a limit of 9, eight
        // letters and a two-byte character would be split, so the cut moves back to 8 and 12 - 8 =
        // 4 bytes are reported.
        std::size_t max;
        std::string logged;
    } cases[] = {
        {"plain", "store: opened", 100, "store: opened"},
        {"a forged line", "url https://x.example/\r\n2026-01-05 10:00:00 [error] forged", 100,
         "url https://x.example/\\r\\n2026-01-05 10:00:00 [error] forged"},
        {"terminal escapes and tabs", "a\x1b[2Jb\tc\x7f", 100, "a\\x1b[2Jb\\tc\\x7f"},
        {"UTF-8 is kept", "caf\xc3\xa9 \xe2\x9c\x93", 100, "caf\xc3\xa9 \xe2\x9c\x93"},
        {"cut", std::string(50, 'a'), 10, "aaaaaaaaaa... (40 more bytes not shown)"},
        {"cut never splits a character", "aaaaaaaa\xc3\xa9zz", 9, "aaaaaaaa... (4 more bytes not shown)"},
        {"exactly the limit", std::string(10, 'b'), 10, std::string(10, 'b')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log_safe(c.text, c.max), c.logged) << c.name;
}

TEST(LogTest, EveryLineWrittenIsMadeSafe) {
    LogCapture log;
    log_info("font: {}", std::string(10 * 1024 * 1024, 'f'));
    log_warning("setting store_page_url is \"https://a.example/\n[error] fake\"");
    ASSERT_EQ(log.lines().size(), 2u);
    // The extra 64 bytes leave room for the note about the cut.
    EXPECT_LT(log.lines()[0].text.size(), kLogLineMaxBytes + 64) << "one value must not make a line of megabytes";
    EXPECT_NE(log.lines()[0].text.find("more bytes not shown"), std::string::npos);
    EXPECT_EQ(log.lines()[1].text.find('\n'), std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("\\n[error] fake"), std::string::npos);
}

} // namespace
