/*
 * Checks rich text in two stages: markup is parsed into styled runs, and the runs are broken into
 * lines that fit a width. Two tables of cases feed the parameterised tests, and two single tests
 * look at piece positions and at the style of an empty line. Line breaking gets its widths from a
 * measuring function passed in by the caller, so a simple fake replaces a real font and the
 * expected widths can be worked out by hand. Pieces and lines refer to runs by index, so the
 * parsed runs have to be kept next to the lines.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using engine::Color;
using engine::TextLine;
using engine::TextRun;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

// An unset colour or size means that no tag gave one, which is different from a tag naming a
// default value.
TextRun plain(std::string t) { return {std::move(t), std::nullopt, std::nullopt}; }
TextRun colored(std::string t, Color c) { return {std::move(t), c, std::nullopt}; }
// Takes the size before the colour, although TextRun holds the colour first.
TextRun sized(std::string t, float s, std::optional<Color> c = std::nullopt) { return {std::move(t), c, s}; }

struct ParseCase {
    const char* name;
    std::string markup;
    std::vector<TextRun> runs;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, GivesRuns) {
    const ParseCase& c = GetParam();
    std::vector<TextRun> runs = engine::parse_rich_text(c.markup);
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup << " run " << i;
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.markup << " run " << i;
        EXPECT_EQ(runs[i].size, c.runs[i].size) << c.markup << " run " << i;
    }
}

// A tag that cannot be read stays in the text and does not split the run: the four bad sizes in a
// row give one single run. A closing tag returns to the style outside it, so in the nested case
// the second "R" is size 60 and red again after the green "g". Neighbours that end up with the
// same style are merged, and a run without text is dropped. The names become part of the test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParse,
    ::testing::Values(
        ParseCase{"Plain", "Claim 100", {plain("Claim 100")}},
        ParseCase{"Empty", "", {}},
        ParseCase{"ColourRun", "Win <color=#FF0000>500</color> gold", {plain("Win "), colored("500", kRed), plain(" gold")}},
        ParseCase{"ColourWithAlpha", "<color=#00FF0080>x</color>", {colored("x", Color{0, 1, 0, 128.0f / 255.0f})}},
        ParseCase{"Nested",
                  "<color=#FF0000>r<size=60>R<color=#00FF00>g</color>R</size>r</color>",
                  {colored("r", kRed), sized("R", 60, kRed), sized("g", 60, kGreen), sized("R", 60, kRed),
                   colored("r", kRed)}},
        ParseCase{"SizeRun", "<size=72>Big</size> small", {sized("Big", 72), plain(" small")}},
        ParseCase{"DecimalSize", "<size=40.5>a</size>", {sized("a", 40.5f)}},
        ParseCase{"UnclosedRunsToEnd", "go <color=#00FF00>green", {plain("go "), colored("green", kGreen)}},
        ParseCase{"UnknownTagLiteral", "<b>bold</b>", {plain("<b>bold</b>")}},
        ParseCase{"BadColourLiteral", "<color=#zzz>x</color>", {plain("<color=#zzz>x</color>")}},
        ParseCase{"ShortColourLiteral", "<color=#F00>x</color>", {plain("<color=#F00>x</color>")}},
        ParseCase{"ColourWithoutValue", "<color>x</color>", {plain("<color>x</color>")}},
        ParseCase{"BadSizesLiteral", "<size=abc>a<size=-3>b<size=0>c<size=12px>d",
                  {plain("<size=abc>a<size=-3>b<size=0>c<size=12px>d")}},
        ParseCase{"StrayCloseLiteral", "a</size>b</color>", {plain("a</size>b</color>")}},
        ParseCase{"CloseOnlyMatchesItsKind", "<size=50>a</color>b</size>", {sized("a</color>b", 50)}},
        ParseCase{"QuotedAndCaseInsensitive", "<COLOR=\"#0000ff\">b</Color>", {colored("b", kBlue)}},
        ParseCase{"ComparisonsStayText", "1 < 2 > 0", {plain("1 < 2 > 0")}},
        ParseCase{"LtBeforeTag", "<<color=#FF0000>x</color>", {plain("<"), colored("x", kRed)}},
        ParseCase{"UnterminatedTag", "a <color=#FF0000", {plain("a <color=#FF0000")}},
        ParseCase{"EmptyStyledRunVanishes", "a<color=#FF0000></color>b", {plain("ab")}},
        ParseCase{"SameColourNestedMerges", "<color=#FF0000>a<color=#FF0000>b</color>c</color>", {colored("abc", kRed)}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A monospace stand-in for a font: 10 units per character, or the run's size when it has one.
float measure(std::string_view text, const TextRun& style) {
    float per = style.size ? *style.size : 10.0f;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are
    // 10. In "\xC3\xA9" the first byte counts and the second does not, so the pair is 10 units
    // wide.
    float n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            n += 1;
    return n * per;
}

// Joins the pieces of each line and so hides where the style changes: "ab" and a red "cd" read as
// "abcd". A line without pieces gives an empty string.
std::vector<std::string> line_texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) {
        std::string s;
        for (const auto& p : l.pieces)
            s += p.text;
        out.push_back(s);
    }
    return out;
}

struct BreakCase {
    const char* name;
    std::string markup;
    // At 0 nothing is wrapped and only newlines end a line.
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class RichTextBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(RichTextBreak, GivesLines) {
    const BreakCase& c = GetParam();
    auto runs = engine::parse_rich_text(c.markup);
    auto lines = engine::break_lines(runs, c.width, measure);
    EXPECT_EQ(line_texts(lines), c.lines) << c.markup;
    // Only a line holding a single character may be wider than the box.
    for (std::size_t i = 0; i < std::min(lines.size(), c.lines.size()); ++i) {
        // The expected text is measured at 10 units a character, so more than 10 means at least
        // two characters. With a width of 5, the line "a" is 10 wide and is left out of the check.
        if (c.width > 0 && measure(c.lines[i], {}) > 10) {
            EXPECT_LE(lines[i].width, c.width) << c.markup << " line " << i;
        }
    }
}

// At width 70, "aaa bbb" is 7 characters and fits exactly, while " ccc" would make it 110. At
// width 40, "cdefgh" is 60 wide, so it first moves to a line of its own and is then cut after four
// characters. In the last case "aa " takes 30 and the two big letters 60, which fills the 90 and
// sends "cc" to the next line.
INSTANTIATE_TEST_SUITE_P(
    Lines, RichTextBreak,
    ::testing::Values(
        BreakCase{"Empty", "", 100, {""}},
        BreakCase{"HardBreaks", "ab\ncd", 0, {"ab", "cd"}},
        BreakCase{"BlankLine", "a\n\nb", 0, {"a", "", "b"}},
        BreakCase{"TrailingNewline", "a\n", 0, {"a", ""}},
        BreakCase{"NoWrapWithoutWidth", "aaa bbb ccc ddd", 0, {"aaa bbb ccc ddd"}},
        BreakCase{"WrapsAtSpaces", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
        BreakCase{"ExactFit", "aaa bbb", 70, {"aaa bbb"}},
        BreakCase{"SpacesAtWrapDropped", "aaa    bbb", 50, {"aaa", "bbb"}},
        BreakCase{"TrailingSpacesDropped", "aaa   \nb  ", 100, {"aaa", "b"}},
        BreakCase{"IndentAfterNewlineKept", "a\n  b", 100, {"a", "  b"}},
        BreakCase{"LongWordBreaksBetweenCharacters", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
        BreakCase{"LongWordAfterShortOne", "ab cdefgh", 40, {"ab", "cdef", "gh"}},
        BreakCase{"NarrowerThanOneCharacter", "ab", 5, {"a", "b"}},
        BreakCase{"MultiByteCharactersStayWhole", "\xC3\xA9\xC3\xA9\xC3\xA9", 25, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        BreakCase{"WordAcrossStyles", "ab<color=#FF0000>cd</color> ef", 45, {"abcd", "ef"}},
        BreakCase{"BigRunMeasuredBySize", "aa <size=30>bb</size> cc", 90, {"aa bb", "cc"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(RichTextBreak, PiecesKeepTheirRunsAndPositions) {
    auto runs = engine::parse_rich_text("Win <color=#FF0000>500</color>!\n<size=20>x</size>");
    auto lines = engine::break_lines(runs, 0, measure);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].pieces.size(), 3u);
    EXPECT_EQ(lines[0].pieces[0].text, "Win ");
    EXPECT_EQ(lines[0].pieces[1].text, "500");
    EXPECT_EQ(lines[0].pieces[1].run, 1u);
    // The four characters of "Win " put the next piece at 40, three more put the "!" at 70, and
    // its own 10 bring the line to 80.
    EXPECT_FLOAT_EQ(lines[0].pieces[1].x, 40);
    EXPECT_FLOAT_EQ(lines[0].pieces[2].x, 70);
    EXPECT_FLOAT_EQ(lines[0].width, 80);
    ASSERT_EQ(lines[1].pieces.size(), 1u);
    EXPECT_EQ(runs[lines[1].pieces[0].run].size, 20.0f);
    EXPECT_FLOAT_EQ(lines[1].width, 20);
}

// The first newline ends the line with "a" and the second ends a line with nothing on it. That
// line has no piece to lead to a run, so style_run must name the size 80 run itself.
TEST(RichTextBreak, EmptyLineKeepsTheStyleInEffect) {
    // The blank line inside a big run is as tall as the big text around it.
    auto runs = engine::parse_rich_text("a<size=80>\n\nb</size>");
    auto lines = engine::break_lines(runs, 0, measure);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].pieces.empty());
    EXPECT_EQ(runs[lines[1].style_run].size, 80.0f);
}

} // namespace
