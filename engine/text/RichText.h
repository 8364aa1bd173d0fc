// Rich-text markup and line breaking, free of any font library: the render device measures the
// pieces with its fonts and draws the lines laid out here.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stretch of text in one style. An empty field means the text's own colour or size.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    std::optional<float> size;
    // Drawn in the fallback face: the text's own face has none of these characters (box-drawing
    // lines, symbols). The render device sets it; markup never does.
    bool fallback_face = false;

    bool operator==(const TextRun&) const = default;
};

// Splits markup into runs. Understood tags: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> and
// <size=N> ... </size> (N in canvas units), nested to any depth; names are case-insensitive and
// the value may be quoted. Any other tag, a tag whose value does not parse, and a closing tag with
// nothing open stay in the text as written, so a typo shows on screen instead of eating words. A
// tag left open runs to the end. Neighbouring runs of the same style are merged.
std::vector<TextRun> parse_rich_text(std::string_view markup);

// One part of a line drawn in one run's style.
struct LinePiece {
    std::size_t run = 0; // index into the runs
    std::string text;
    float x = 0;         // from the start of the line
    float width = 0;
};

struct TextLine {
    std::vector<LinePiece> pieces;
    float width = 0;
    // The run in effect where the line starts: an empty line takes its height from it.
    std::size_t style_run = 0;
};

// Width of a text drawn in a run's style (its font and size).
using MeasureText = std::function<float(std::string_view text, const TextRun& style)>;

// Lays the runs out in lines. '\n' always starts a new line. With max_width > 0 lines also wrap
// at spaces, and a word wider than a whole line breaks between characters. Spaces where a line
// wraps and at the end of a line are dropped; spaces that open a line after '\n' stay (indents).
// Always returns at least one line (an empty text gives one empty line).
std::vector<TextLine> break_lines(const std::vector<TextRun>& runs, float max_width, const MeasureText& measure);

} // namespace engine
