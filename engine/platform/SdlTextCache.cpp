/*
 * Turns styled text into finished pictures and keeps them for later frames. A request hashes its
 * key; a hit, confirmed field by field, moves to the front of the list, while a miss runs lay_out
 * and then render, after which the least recently used entries may be pushed out. Measuring shares
 * lay_out but keeps its sizes in a separate map, which neither the byte limit nor trimming
 * touches. The caller sets the frame number before drawing, because entries are stamped with it
 * and trimming relies on the list being ordered by that stamp.
 */
#include "engine/platform/SdlTextCache.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlPixels.h"
#include "engine/text/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace engine {

namespace {

constexpr std::size_t kMaxEntries = 1024;
constexpr std::size_t kMaxBytes = 96u << 20;
constexpr std::size_t kMaxMeasured = 1024;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t float_bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Mixes in the same fields that same() compares, so a field added to one belongs in the other;
// left out of same(), it would let a key get another key's picture. Signed values go through 32
// bits first, or a negative wrap_width would spread its sign bits over the outline in the upper
// half.
std::uint64_t hash_of(const TextKeyView& k) {
    std::uint64_t h = std::hash<std::string_view>{}(k.text);
    h = mix(h, std::hash<std::string_view>{}(k.font));
    h = mix(h, static_cast<std::uint64_t>(k.pixel_size) | (static_cast<std::uint64_t>(k.bold) << 32) |
                   (static_cast<std::uint64_t>(k.halign) << 33));
    h = mix(h, float_bits(k.font_size) | (float_bits(k.line_spacing) << 32));
    h = mix(h, static_cast<std::uint64_t>(k.rgb) | (static_cast<std::uint64_t>(k.outline_rgba) << 32));
    h = mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.wrap_width)) |
                   (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.outline)) << 32));
    return h;
}

bool same(const TextKeyView& a, const TextKeyView& b) {
    return a.text == b.text && a.font == b.font && a.bold == b.bold && a.pixel_size == b.pixel_size &&
           a.font_size == b.font_size && a.rgb == b.rgb && a.wrap_width == b.wrap_width &&
           a.line_spacing == b.line_spacing && a.outline == b.outline && a.outline_rgba == b.outline_rgba &&
           a.halign == b.halign;
}

SDL_Color to_sdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

bool only_spaces(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Reads one UTF-8 character at i and moves past it; a broken byte reads as itself.
std::uint32_t next_codepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0 && i + extra >= s.size())
        extra = 0;
    // The mask drops the length bits of the lead byte, then each following byte adds six bits: C3
    // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += 1 + extra;
    return cp;
}

// Splits runs where the face lacks characters, so that those are drawn in the fallback face
// instead of as empty boxes.
std::vector<TextRun> split_missing_glyphs(std::vector<TextRun> runs, TTF_Font* face) {
    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (TextRun& run : runs) {
        // start is where the open piece begins, missing whether that piece needs the fallback.
        // With only X missing, "aXb" becomes "a", "X" and "b"; a missing first character just
        // flips the flag, as no text precedes it.
        std::size_t start = 0;
        bool missing = false;
        std::size_t i = 0;
        while (i < run.text.size()) {
            const std::size_t at = i;
            const std::uint32_t cp = next_codepoint(run.text, i);
            const bool lacks = cp > ' ' && cp != 0xA0 && !TTF_GlyphIsProvided32(face, cp);
            if (lacks != missing && at > start) {
                TextRun piece = run;
                piece.text = run.text.substr(start, at - start);
                piece.fallback_face = missing;
                out.push_back(std::move(piece));
                start = at;
            }
            if (lacks != missing)
                missing = lacks;
        }
        run.text.erase(0, start);
        run.fallback_face = missing;
        out.push_back(std::move(run));
    }
    return out;
}

} // namespace

// run_sizes and run_fonts run parallel to runs, tops and ascents to lines, and the pieces in lines
// name their run by index. The runs must therefore not be split or reordered once the others are
// filled.
struct SdlTextCache::Layout {
    std::vector<TextRun> runs;
    std::vector<int> run_sizes;  // pixel size of each run
    std::vector<TTF_Font*> run_fonts;
    std::vector<TextLine> lines;
    std::vector<int> tops;       // each line's top, from the block's top
    std::vector<int> ascents;    // each line's baseline below its top
    int width = 0;
    int height = 0;
};

SdlTextCache::~SdlTextCache() = default;

bool SdlTextCache::lay_out(const TextKeyView& key, Layout& out) {
    std::string font(key.font);
    TTF_Font* base = m_fonts.get(font, key.bold, key.pixel_size, 0);
    if (!base)
        return false;
    out.runs = parse_rich_text(key.text);
    // An empty text still gets one run, so that a line without pieces has a font to take its
    // height from.
    if (out.runs.empty())
        out.runs.push_back({});
    // Has to come before the sizes and fonts are collected, since it changes the number of runs.
    // When the text's own face already is the fallback file, splitting would gain nothing.
    if (!m_fonts.fallback_file(key.bold).empty() && m_fonts.face_file(font, key.bold) != m_fonts.fallback_file(key.bold))
        out.runs = split_missing_glyphs(std::move(out.runs), base);
    // With pixel_size 30 and font_size 20 the factor is 1.5, so a run of size 10 is drawn at 15
    // pixels. Without a font_size the run's size is taken as pixels.
    float units_to_pixels = key.font_size > 0 ? static_cast<float>(key.pixel_size) / key.font_size : 1.0f;
    for (const TextRun& run : out.runs) {
        int size = run.size ? std::max(1, static_cast<int>(std::lround(*run.size * units_to_pixels))) : key.pixel_size;
        TTF_Font* f = run.fallback_face            ? m_fonts.get_fallback(key.bold, size, 0)
                      : size == key.pixel_size ? base
                                               : m_fonts.get(font, key.bold, size, 0);
        if (!f)
            return false;
        out.run_sizes.push_back(size);
        out.run_fonts.push_back(f);
    }
    std::string scratch;
    MeasureText measure = [&](std::string_view text, const TextRun& style) -> float {
        // Finds the run's font from the address of style, so break_lines has to pass references
        // into out.runs itself; a copied run would give a meaningless index.
        std::size_t index = static_cast<std::size_t>(&style - out.runs.data());
        scratch.assign(text);
        int w = 0;
        if (TTF_SizeUTF8(out.run_fonts[index], scratch.c_str(), &w, nullptr) != 0)
            return 0;
        return static_cast<float>(w);
    };
    out.lines = break_lines(out.runs, static_cast<float>(key.wrap_width), measure);

    int top = 0;
    float width = 0;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const TextLine& line = out.lines[i];
        int ascent = 0, descent = 0, skip = 0;
        auto take = [&](std::size_t run) {
            TTF_Font* f = out.run_fonts[run];
            ascent = std::max(ascent, TTF_FontAscent(f));
            descent = std::max(descent, -TTF_FontDescent(f));
            skip = std::max(skip, TTF_FontLineSkip(f));
        };
        if (line.pieces.empty())
            take(line.style_run);
        for (const LinePiece& p : line.pieces)
            take(p.run);
        out.tops.push_back(top);
        out.ascents.push_back(ascent);
        width = std::max(width, line.width);
        // Only the steps between lines use line_spacing; the last line adds its real ascent and
        // descent. Two lines with skip 20, spacing 1.5, ascent 15 and descent 4 get tops 0 and 30
        // and a height of 49.
        if (i + 1 < out.lines.size())
            top += std::max(1, static_cast<int>(std::lround(skip * key.line_spacing)));
        else
            out.height = top + ascent + descent;
    }
    out.width = static_cast<int>(std::ceil(width));
    return true;
}

// Returns null when a font does not open or the picture cannot be allocated. A text with nothing
// visible, or one the renderer refuses, still gives a block with its size but no raster, and
// block() stores it like the others.
std::unique_ptr<TextBlock> SdlTextCache::render(SDL_Renderer* renderer, const TextKeyView& key,
                                                RasterOptions options) {
    Layout layout;
    if (!lay_out(key, layout))
        return nullptr;
    auto block = std::make_unique<TextBlock>();
    int o = key.outline;
    block->outline = o;
    block->width = std::max(1, layout.width) + 2 * o;
    block->height = std::max(1, layout.height) + 2 * o;

    bool visible = false;
    for (const TextLine& line : layout.lines)
        for (const LinePiece& p : line.pieces)
            visible |= !only_spaces(p.text);
    if (!visible)
        return block;

    SurfacePtr picture = make_picture(block->width, block->height);
    if (!picture) {
        log_warning("text '{}': no memory for a {} x {} picture; not drawn", key.text, block->width, block->height);
        return nullptr;
    }
    SDL_Color base{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8), static_cast<Uint8>(key.rgb),
                   255};
    SDL_Color outline{static_cast<Uint8>(key.outline_rgba >> 24), static_cast<Uint8>(key.outline_rgba >> 16),
                      static_cast<Uint8>(key.outline_rgba >> 8), static_cast<Uint8>(key.outline_rgba)};
    std::string font(key.font);

    // Outlines of every piece first, then the letters, so that no outline covers a neighbour's
    // letter.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        bool outlines = pass == 0;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            // For a block 100 wide and a line of 60 the slack is 40, so the line starts at 0, 20
            // or 40 depending on halign.
            int slack = layout.width - static_cast<int>(std::lround(line.width));
            int line_x = key.halign == 0 ? 0 : key.halign == 1 ? slack / 2 : slack;
            for (const LinePiece& p : line.pieces) {
                if (only_spaces(p.text))
                    continue;
                const TextRun& run = layout.runs[p.run];
                TTF_Font* f = layout.run_fonts[p.run];
                // Puts all pieces of a line on one baseline: where the line's ascent is 20, a font
                // with an ascent of 12 starts 8 pixels lower.
                int y = layout.tops[i] + layout.ascents[i] - TTF_FontAscent(f);
                int x = line_x + static_cast<int>(std::lround(p.x));
                SurfacePtr glyphs;
                if (outlines) {
                    TTF_Font* of = run.fallback_face ? m_fonts.get_fallback(key.bold, layout.run_sizes[p.run], o)
                                                     : m_fonts.get(font, key.bold, layout.run_sizes[p.run], o);
                    if (!of)
                        continue;
                    glyphs.reset(TTF_RenderUTF8_Blended(of, p.text.c_str(), outline));
                } else {
                    SDL_Color c = run.color ? to_sdl(*run.color) : base;
                    glyphs.reset(TTF_RenderUTF8_Blended(f, p.text.c_str(), c));
                    // Outlined glyphs reach o pixels further out on each side, so they start at
                    // the piece's corner and the letters move in by o to sit in their middle.
                    x += o;
                    y += o;
                }
                glyphs = to_picture(std::move(glyphs));
                if (!glyphs) {
                    log_warning("text '{}': the piece '{}' does not render ({})", key.text, p.text, TTF_GetError());
                    continue;
                }
                composite_over(glyphs.get(), picture.get(), x, y);
            }
        }
    }
    block->raster = SdlRaster::create(renderer, picture.get(), options);
    if (!block->raster)
        log_warning("text '{}': the renderer refused its picture ({}); not drawn", key.text, SDL_GetError());
    ++m_stats.rendered;
    return block;
}

// The cache owns the returned block. A later call may push it out, as may trim(), so the pointer
// should not be kept across them. A failure is not stored, and the next request tries again.
const TextBlock* SdlTextCache::block(SDL_Renderer* renderer, const TextKeyView& key, RasterOptions options) {
    std::uint64_t h = hash_of(key);
    auto found = m_index.find(h);
    if (found != m_index.end()) {
        if (same(found->second->key, key)) {
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            found->second->last_used = m_frame;
            return found->second->block.get();
        }
        // Two texts with one hash: the newer one takes the place.
        m_bytes -= found->second->bytes;
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    std::unique_ptr<TextBlock> made = render(renderer, key, options);
    if (!made)
        return nullptr;
    m_entries.emplace_front();
    Entry& e = m_entries.front();
    e.hash = h;
    e.text.assign(key.text);
    e.font.assign(key.font);
    // The copied views still point at the caller's strings, which may not outlive the call, so
    // they are redirected to the entry's own. List nodes do not move, which keeps these views
    // valid.
    e.key = key;
    e.key.text = e.text;
    e.key.font = e.font;
    e.bytes = made->raster ? made->raster->bytes() + made->raster->encoded_bytes() : 0;
    e.last_used = m_frame;
    e.block = std::move(made);
    m_bytes += e.bytes;
    m_index[h] = m_entries.begin();
    // The newest entry stays even when it alone exceeds kMaxBytes, because it is the one being
    // returned and e still refers to it.
    while (m_entries.size() > 1 && (m_entries.size() > kMaxEntries || m_bytes > kMaxBytes)) {
        Entry& last = m_entries.back();
        m_bytes -= last.bytes;
        m_index.erase(last.hash);
        m_entries.pop_back();
    }
    return e.block.get();
}

void SdlTextCache::trim(std::uint64_t unused_since) {
    // Most recently used first: the unused ones are at the back.
    while (!m_entries.empty() && m_entries.back().last_used < unused_since) {
        Entry& last = m_entries.back();
        m_bytes -= last.bytes;
        m_index.erase(last.hash);
        m_entries.pop_back();
    }
}

std::optional<std::pair<int, int>> SdlTextCache::measure(const TextKeyView& key) {
    std::uint64_t h = hash_of(key);
    auto found = m_measured.find(h);
    if (found != m_measured.end() && same(found->second->key, key))
        return found->second->size;
    Layout layout;
    if (!lay_out(key, layout))
        return std::nullopt;
    // The sizes carry no order of use, so a full map is emptied as a whole and texts still in use
    // are laid out once more.
    if (m_measured.size() >= kMaxMeasured)
        m_measured.clear();
    // Held by pointer, so the views in key stay valid when the object is handed over to the map.
    auto m = std::make_unique<Measured>();
    m->text.assign(key.text);
    m->font.assign(key.font);
    m->key = key;
    m->key.text = m->text;
    m->key.font = m->font;
    m->size = {layout.width, layout.height};
    auto size = m->size;
    m_measured[h] = std::move(m);
    return size;
}

} // namespace engine
