// Open fonts, one per file, pixel size and outline width (SDL_ttf fixes those per font object).
#pragma once

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SdlFontCache {
public:
    SdlFontCache(std::string regular, std::string bold);
    ~SdlFontCache();
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;

    // The font for a text: its own file, or the default (bold) one when the file is empty. A bold
    // text in its own file is emboldened by the rasteriser. None, logged once per file, when the
    // file does not open.
    TTF_Font* get(const std::string& file, bool bold, int pixel_size, int outline);
    // The face for characters the text's own face lacks (a broad system face).
    void set_fallback(std::string regular, std::string bold);
    TTF_Font* get_fallback(bool bold, int pixel_size, int outline);
    // The file a text in `file` (empty: the default) is drawn from.
    const std::string& face_file(const std::string& file, bool bold) const {
        return !file.empty() ? file : bold ? m_bold : m_regular;
    }
    const std::string& fallback_file(bool bold) const { return bold ? m_fallback_bold : m_fallback_regular; }

    // Closes the least recently used fonts once there are many; called between
    // frames, never while a text is being laid out.
    void trim();

private:
    struct Entry {
        std::string file;
        int size;
        int outline;
        bool embolden;
        TTF_Font* font;
        std::uint64_t last_used;
    };
    std::string m_regular;
    std::string m_bold;
    std::string m_fallback_regular;
    std::string m_fallback_bold;
    std::vector<Entry> m_fonts;
    std::set<std::string> m_failed;
    std::uint64_t m_uses = 0;
};

} // namespace engine
