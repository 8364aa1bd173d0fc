// Which status lines count as an answer: curl reads a code out of lines that are not HTTP.
#include "engine/net/HttpResult.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(HttpStatusLineTest, OnlyWellFormedLinesCount) {
    struct Case {
        const char* line;
        bool well_formed;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", true},
        {"HTTP/1.0 404 Not Found\r\n", true},
        {"HTTP/1.1 200\r\n", true},
        {"HTTP/1.1 200 \r\n", true},
        {"HTTP/2 200\r\n", true},
        {"HTTP/1.1 599 Odd but readable\n", true},
        {"HTTP/1.1 200x OK\r\n", false}, // once turned B mode on
        {"HTTP/1.1 2000 OK\r\n", false},
        {"HTTP/1.1 20 OK\r\n", false},
        {"HTTP/1.1 099 OK\r\n", false},
        {"HTTP/1.1  200 OK\r\n", false},
        {"HTTP/1.1 200\tOK\r\n", false},
        {"HTTP/1.1 200 O\x01K\r\n", false},
        {"HTTP/200 OK\r\n", false},
        {"HTTP/1.x 200 OK\r\n", false},
        {"http/1.1 200 OK\r\n", false},
        {"ICY 200 OK\r\n", false},
        {"", false},
        {"\r\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_well_formed_status_line(c.line), c.well_formed) << c.line;
}

} // namespace
