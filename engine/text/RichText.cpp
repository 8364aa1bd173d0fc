/*
 * Turns markup with colour and size tags into styled runs, and breaks such runs into lines no
 * wider than a limit. The two halves are separate calls: parse_rich_text() yields the runs, and
 * break_lines() cuts them into atoms and feeds these to a LineBuilder, which asks the caller's
 * measure function for widths. Runs are referred to by index from atoms, pieces and lines, so the
 * vector given to break_lines() is what those indices belong to. Text is handled as UTF-8 bytes,
 * and a word is split only between code points.
 */
#include "engine/text/RichText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_lower(a[i]) != to_lower(b[i]))
            return false;
    return true;
}

// Strips one pair of matching quotes, so "20" in quotes gives 20. A lone quote or a mismatched
// pair is left as it is, and the value then has to parse with it.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { OpenColor, CloseColor, OpenSize, CloseSize };

// The colour counts only for OpenColor and the size only for OpenSize; the other kinds carry
// placeholders.
struct Tag {
    TagKind kind;
    Color color;
    float size = 0;
};

// The text between '<' and '>'; none when it is not a tag we understand with a usable value.
std::optional<Tag> parse_tag(std::string_view inner) {
    // Closing tags must match exactly after the slash, apart from letter case: a space or a value
    // makes them plain text.
    if (!inner.empty() && inner.front() == '/') {
        std::string_view name = inner.substr(1);
        if (iequals(name, "color"))
            return Tag{TagKind::CloseColor, {}, 0};
        if (iequals(name, "size"))
            return Tag{TagKind::CloseSize, {}, 0};
        return std::nullopt;
    }
    std::size_t eq = inner.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view name = inner.substr(0, eq);
    std::string_view value = unquote(inner.substr(eq + 1));
    if (iequals(name, "color")) {
        Color c;
        std::string text(value); // parse_hex wants the colour on its own, terminated
        if (!Color::parse_hex(text.c_str(), c))
            return std::nullopt;
        return Tag{TagKind::OpenColor, c, 0};
    }
    if (iequals(name, "size")) {
        float size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a number: 20 passes, while 20px stops early and is refused. The
        // finite check is needed because from_chars also accepts inf and nan.
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(size) || size <= 0)
            return std::nullopt;
        return Tag{TagKind::OpenSize, {}, size};
    }
    return std::nullopt;
}

// Skips the lead byte and the continuation bytes (10xxxxxx) after it: from the start of a two-byte
// character at 0 it returns 2. It stops at the end of the text, even inside a cut-off sequence.
std::size_t next_codepoint(std::string_view s, std::size_t at) {
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

enum class AtomKind { Word, Space, Newline };

// The text is a view into the run's string, so the runs must stay alive and unchanged while atoms
// are in use.
struct Atom {
    std::size_t run;
    AtomKind kind;
    std::string_view text;
};

// Only the plain space and the line feed separate words; a tab or a no-break space counts as part
// of a word.
AtomKind kind_of(char c) {
    if (c == '\n')
        return AtomKind::Newline;
    if (c == ' ')
        return AtomKind::Space;
    return AtomKind::Word;
}

// Cuts the runs into words, space stretches and line breaks, each inside one run.
std::vector<Atom> atomise(const std::vector<TextRun>& runs) {
    std::vector<Atom> atoms;
    // Because atoms stop at the end of their run, a word that changes style midway becomes
    // neighbouring Word atoms, which break_lines() joins again.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::string_view t = runs[r].text;
        std::size_t start = 0;
        while (start < t.size()) {
            AtomKind k = kind_of(t[start]);
            std::size_t end = start + 1;
            // Every '\n' is its own atom so that "\n\n" gives an empty line between.
            if (k != AtomKind::Newline)
                while (end < t.size() && kind_of(t[end]) == k)
                    ++end;
            atoms.push_back({r, k, t.substr(start, end - start)});
            start = end;
        }
    }
    return atoms;
}

// Fills the last line of m_lines greedily, keeping its running width in m_width. It holds
// references to the runs and the measure function, so both must outlive it, and finish() moves the
// lines out, so it is called once, at the end.
class LineBuilder {
public:
    LineBuilder(const std::vector<TextRun>& runs, float max_width, const MeasureText& measure)
        : m_runs(runs), m_max_width(max_width), m_measure(measure) {
        // There is a line from the start, so empty text still gives one empty line.
        m_lines.emplace_back();
    }

    // Spaces waiting before the break are dropped and add no width. The run is recorded because an
    // empty line has no piece to name one.
    void newline(std::size_t style_run) {
        m_pending.clear();
        start_line(style_run, false);
    }

    void space(const Atom& a) {
        if (!m_has_word) {
            // Spaces opening a line the writer started are an indent; after a wrap they vanish.
            if (!m_soft_start)
                place(a.run, a.text, measure(a));
            return;
        }
        // Held back until the next word shows whether they stay on this line or vanish at a wrap.
        m_pending.push_back(a);
    }

    // A word made of one or more atoms with no space between (it may change style midway).
    void word(const Atom* first, std::size_t count) {
        float w = 0;
        for (std::size_t i = 0; i < count; ++i)
            w += measure(first[i]);
        if (m_has_word) {
            float spaces = 0;
            for (const Atom& s : m_pending)
                spaces += measure(s);
            // With a limit of 100, a width of 60 and 5 of spaces, a word of 35 just fits at 100,
            // while one of 40 makes 105 and wraps. A limit of 0 or less turns wrapping off.
            if (m_max_width > 0 && m_width + spaces + w > m_max_width) {
                m_pending.clear();
                start_line(first->run, true);
            } else {
                for (const Atom& s : m_pending)
                    place(s.run, s.text, measure(s));
                m_pending.clear();
            }
        }
        m_has_word = true;
        // Tested again because a wrap has reset m_width to 0; a word that still does not fit is
        // wider than the room on its line and is split.
        if (m_max_width <= 0 || m_width + w <= m_max_width) {
            for (std::size_t i = 0; i < count; ++i)
                place(first[i].run, first[i].text, measure(first[i]));
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            place_breaking(first[i]);
    }

    std::vector<TextLine> finish() {
        // Widths are measured again per merged piece: a whole piece kerns better than the sum of
        // its words.
        for (TextLine& line : m_lines) {
            float x = 0;
            for (LinePiece& p : line.pieces) {
                p.x = x;
                p.width = m_measure(p.text, m_runs[p.run]);
                x += p.width;
            }
            line.width = x;
        }
        return std::move(m_lines);
    }

private:
    float measure(const Atom& a) const { return m_measure(a.text, m_runs[a.run]); }

    void start_line(std::size_t style_run, bool soft) {
        m_lines.emplace_back();
        m_lines.back().style_run = style_run;
        m_width = 0;
        m_has_word = false;
        m_soft_start = soft;
    }

    // Neighbouring text of the same run joins one piece. The position and width stay 0 until
    // finish() sets them; the width passed in only steers the breaking.
    void place(std::size_t run, std::string_view text, float width) {
        TextLine& line = m_lines.back();
        if (!line.pieces.empty() && line.pieces.back().run == run)
            line.pieces.back().text += text;
        else
            line.pieces.push_back({run, std::string(text), 0, 0});
        m_width += width;
    }

    // A word too wide for the line: as many characters as fit, then on the next line. A fresh
    // line always takes at least one character so that the loop moves on.
    void place_breaking(const Atom& a) {
        std::string_view t = a.text;
        const TextRun& style = m_runs[a.run];
        std::size_t start = 0;
        while (start < t.size()) {
            std::size_t end = start;
            float fitted = 0;
            for (std::size_t p = start; p < t.size();) {
                std::size_t q = next_codepoint(t, p);
                // The stretch is measured from its start each time instead of adding up
                // characters, so kerning counts. With a limit of 50 and characters of 20 each,
                // abcde splits into ab, cd and e.
                float w = m_measure(t.substr(start, q - start), style);
                bool line_empty = m_lines.back().pieces.empty() && end == start;
                if (m_width + w > m_max_width && !line_empty)
                    break;
                end = q;
                fitted = w;
                p = q;
            }
            // Nothing is placed when not even one character fits behind earlier text; the next
            // line then takes it.
            if (end > start)
                place(a.run, t.substr(start, end - start), fitted);
            start = end;
            if (start < t.size()) {
                start_line(a.run, true);
                // start_line() cleared this, but the rest of the word follows here, and without it
                // the spaces after the word would be dropped as the start of a wrapped line.
                m_has_word = true;
            }
        }
    }

    const std::vector<TextRun>& m_runs;
    float m_max_width;
    const MeasureText& m_measure;
    std::vector<TextLine> m_lines;
    std::vector<Atom> m_pending; // spaces after the last word, placed only if another word follows
    float m_width = 0;
    bool m_has_word = false;
    bool m_soft_start = false;
};

} // namespace

// Colours and sizes have a stack each, so a closing tag returns to the enclosing value of its own
// kind, and the two kinds may overlap without being nested. Tags left open last to the end of the
// text.
std::vector<TextRun> parse_rich_text(std::string_view markup) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string buffer;

    // Ends the current run with the style on top of the stacks, so it must be called before a
    // stack changes. Equal neighbours are merged: a tag pair with nothing inside does not split
    // the text around it.
    auto flush = [&] {
        if (buffer.empty())
            return;
        std::optional<Color> color;
        std::optional<float> size;
        if (!colors.empty())
            color = colors.back();
        if (!sizes.empty())
            size = sizes.back();
        if (!runs.empty() && runs.back().color == color && runs.back().size == size)
            runs.back().text += buffer;
        else
            runs.push_back({buffer, color, size});
        buffer.clear();
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        char c = markup[i];
        if (c == '<') {
            std::size_t close = markup.find('>', i + 1);
            std::size_t reopen = markup.find('<', i + 1);
            // A second < before the > means this one is plain text: in a < b <size=20> the first
            // is kept and the second is read as the tag.
            if (close != std::string_view::npos && (reopen == std::string_view::npos || close < reopen)) {
                std::optional<Tag> tag = parse_tag(markup.substr(i + 1, close - i - 1));
                bool handled = false;
                if (tag) {
                    switch (tag->kind) {
                    case TagKind::OpenColor:
                        flush();
                        colors.push_back(tag->color);
                        handled = true;
                        break;
                    case TagKind::OpenSize:
                        flush();
                        sizes.push_back(tag->size);
                        handled = true;
                        break;
                    case TagKind::CloseColor:
                        // A closing tag with nothing to close stays visible as text, like a tag
                        // that cannot be parsed.
                        if (!colors.empty()) {
                            flush();
                            colors.pop_back();
                            handled = true;
                        }
                        break;
                    case TagKind::CloseSize:
                        if (!sizes.empty()) {
                            flush();
                            sizes.pop_back();
                            handled = true;
                        }
                        break;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is taken, so a tag later in the text is still found.
        buffer += c;
        ++i;
    }
    flush();
    return runs;
}

std::vector<TextLine> break_lines(const std::vector<TextRun>& runs, float max_width, const MeasureText& measure) {
    std::vector<Atom> atoms = atomise(runs);
    LineBuilder builder(runs, max_width, measure);
    for (std::size_t i = 0; i < atoms.size();) {
        const Atom& a = atoms[i];
        if (a.kind == AtomKind::Newline) {
            builder.newline(a.run);
            ++i;
        } else if (a.kind == AtomKind::Space) {
            builder.space(a);
            ++i;
        } else {
            // Word atoms in a row have no space between them, so they are passed as one word and a
            // style change does not allow a wrap. The runs ab and cd ef give abcd, a space and ef.
            std::size_t j = i + 1;
            while (j < atoms.size() && atoms[j].kind == AtomKind::Word)
                ++j;
            builder.word(&atoms[i], j - i);
            i = j;
        }
    }
    // Spaces still held back at the end are not placed, so they do not widen the last line.
    return builder.finish();
}

} // namespace engine
