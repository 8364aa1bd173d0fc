#include "reward_layer/MG_UI_Other/MG_TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using VevozuVuzeve::UI::Format_0_00;
using VevozuVuzeve::UI::Format_HHMMSS;

TEST(MG_TextFormatTest, TwoDecimalsRoundTheSevenDigitsOfAFloatHalfAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.00"},
        {0.42f, "0.42"},
        {0.999f, "1.00"},
        {0.004f, "0.00"},
        // Halves as the float's seven digits read them, though the binary value lies below:
        {0.005f, "0.01"}, // 0.00499999988..
        {0.125f, "0.13"}, // exactly half: away from zero, not to even
        {1.005f, "1.01"}, // 1.00499999523..
        {2.675f, "2.68"}, // 2.67499995231..
        {0.0449999f, "0.04"},
        {9.995f, "10.00"}, // a carry through every digit
        {1234.5f, "1234.50"},
        {123456789.0f, "123456800.00"}, // digits past the seventh are zeros
        {0.000001f, "0.00"},
        {-1.5f, "-1.50"},
        {-0.001f, "0.00"}, // nothing left of a tiny loss, not even its sign
        {-0.005f, "-0.01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_0_00(c.value), c.text) << "for " << c.value;
}

TEST(MG_TextFormatTest, TwoDecimalsNameTheValuesThatAreNoNumbers) {
    EXPECT_EQ(Format_0_00(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(Format_0_00(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(Format_0_00(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(Format_0_00(std::numeric_limits<float>::max()), "340282300000000000000000000000000000000.00");
}

TEST(MG_TextFormatTest, TimeSpansShowTwoDigitsEachAndNeverGoNegative) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {9000, "02:30:00"}, {8999, "02:29:59"},  {61, "00:01:01"},      {0, "00:00:00"},
        {-5, "00:00:00"},   {86400, "24:00:00"}, {360000, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_HHMMSS(c.seconds), c.text) << "for " << c.seconds;
}
