// Texts laid out and rendered once into a picture, kept while they are drawn (least recently
// used go first), so a label that does not change costs one copy per frame.
#pragma once

#include "engine/platform/SdlFontCache.h"
#include "engine/platform/SdlRaster.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Everything that changes a text's picture. The text's alpha is not part of it: fades tint the
// picture instead of rendering it again.
struct TextKeyView {
    std::string_view text;
    std::string_view font; // empty: the default font
    bool bold = false;
    int pixel_size = 0;    // of the text's own size
    float font_size = 0;   // the size in canvas units: <size=N> runs scale by pixel_size / font_size
    Uint32 rgb = 0;        // 0xRRGGBB
    int wrap_width = 0;    // pixels; 0: no wrapping
    float line_spacing = 1;
    int outline = 0;       // pixels
    Uint32 outline_rgba = 0;
    int halign = 0;        // 0 left, 1 centre, 2 right: how lines line up inside the block
};

struct TextBlock {
    std::unique_ptr<SdlRaster> raster; // none when nothing in the text is visible (only spaces)
    int width = 0;  // the picture, outline included
    int height = 0;
    int outline = 0; // the glyphs' area starts this far inside the picture
};

struct TextStats {
    std::uint64_t rendered = 0; // text pictures made so far
};

class SdlTextCache {
public:
    explicit SdlTextCache(SdlFontCache& fonts) : m_fonts(fonts) {}
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The picture of a text, made on first use; none when the text cannot be drawn (its font
    // does not open).
    const TextBlock* block(SDL_Renderer* renderer, const TextKeyView& key, RasterOptions options);
    // The laid out text's size in pixels (no outline); none when its font does not open.
    std::optional<std::pair<int, int>> measure(const TextKeyView& key);

    const TextStats& stats() const { return m_stats; }
    // Pixel memory of the text pictures held now (their copies for direct blits included).
    std::size_t bytes() const { return m_bytes; }
    // The frame texts drawn from now on were drawn in.
    void set_frame(std::uint64_t frame) { m_frame = frame; }
    // Drops the texts not drawn since the given frame: a closed pop-up's labels, a counter's old values.
    void trim(std::uint64_t unused_since);

private:
    struct Layout;
    bool lay_out(const TextKeyView& key, Layout& out);
    std::unique_ptr<TextBlock> render(SDL_Renderer* renderer, const TextKeyView& key, RasterOptions options);

    struct Entry {
        std::uint64_t hash;
        std::string text;
        std::string font;
        TextKeyView key; // its views point into text and font above
        std::unique_ptr<TextBlock> block;
        std::size_t bytes;
        std::uint64_t last_used = 0;
    };
    SdlFontCache& m_fonts;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 0;
    // Sizes of recently measured texts, which layout code may ask for every frame.
    struct Measured {
        std::string text;
        std::string font;
        TextKeyView key;
        std::pair<int, int> size;
    };
    std::unordered_map<std::uint64_t, std::unique_ptr<Measured>> m_measured;
    TextStats m_stats;
};

} // namespace engine
