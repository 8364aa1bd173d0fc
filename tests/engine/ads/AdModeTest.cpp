// The simulated network's mode words (typed by script authors) and the start-up format checks of
// the ad settings.
#include "engine/ads/AdMode.h"
#include "engine/ads/AdKeyFormat.h"

#include <gtest/gtest.h>

using namespace engine;

// Besides each word, the cases cover blanks around the text, a tab before the number, and a delay
// of zero.
TEST(AdModeTest, ParsesEveryModeAndRoundTrips) {
    struct Case {
        const char* text;
        AdModeSetting expected;
    } cases[] = {
        {"normal", {AdMode::Normal, 0}},        {"fill", {AdMode::Fill, 0}},
        {"nofill", {AdMode::NoFill, 0}},        {"  late 2.5 ", {AdMode::Late, 2.5}},
        {"late\t0", {AdMode::Late, 0}},         {"display-fail", {AdMode::DisplayFail, 0}},
        {"quit-early", {AdMode::QuitEarly, 0}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto mode = AdModeSetting::parse(c.text, error);
        ASSERT_TRUE(mode) << c.text << ": " << error;
        EXPECT_EQ(*mode, c.expected) << c.text;
        // What to_string() writes must parse back to an equal setting, the delay of "late"
        // included.
        auto again = AdModeSetting::parse(mode->to_string(), error);
        ASSERT_TRUE(again) << mode->to_string();
        EXPECT_EQ(*again, *mode);
    }
}

// The words are case-sensitive, "late" needs exactly one non-negative number with nothing after
// it, and "fill" shows that a value is refused where none belongs. Only part of each message is
// compared, so the rest of its wording may change.
TEST(AdModeTest, RejectsMalformedModesSayingWhy) {
    struct Case {
        const char* text;
        const char* error_part;
    } cases[] = {
        {"", "unknown ad mode"},      {"Fill", "unknown ad mode"},   {"no-fill", "unknown ad mode"},
        {"late", "wants seconds"},    {"late -1", "wants seconds"},  {"late 2s", "wants seconds"},
        {"late x", "wants seconds"},  {"late 1 2", "wants seconds"}, {"late nan", "wants seconds"},
        {"fill 3", "takes no value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AdModeSetting::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.text << ": got '" << error << "'";
    }
}

TEST(AdKeyFormatTest, SdkKeysAndUnitIds) {
    // 40 + 2 + 40 + 4 characters make the 86 a key must have, using both letter cases, digits,
    // underscore and hyphen.
    const std::string key = std::string(40, 'a') + "_-" + std::string(40, 'Z') + "0189";
    ASSERT_EQ(key.size(), 86u);
    EXPECT_TRUE(is_plausible_sdk_key(key));
    // The second and third are one character short and one too long. The last four drop one
    // character and add another, so their length is right and only the character can be refused.
    for (const std::string& bad : {std::string(), key.substr(1), key + "a", key.substr(1) + "+",
                                   key.substr(1) + "=", key.substr(1) + " ", key.substr(1) + "\xc3"})
        EXPECT_FALSE(is_plausible_sdk_key(bad)) << bad;

    // Sixteen lower-case hexadecimal digits pass. The refused ones have 15 or 17 digits, upper
    // case, a letter past f, or a leading space.
    EXPECT_TRUE(is_plausible_ad_unit_id("0123456789abcdef"));
    for (const char* bad : {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF",
                            "0123456789abcdeg", " 123456789abcdef"})
        EXPECT_FALSE(is_plausible_ad_unit_id(bad)) << bad;
}
