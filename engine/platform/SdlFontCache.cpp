/*
 * Opens fonts on demand and keeps them for reuse, searching the open entries by path, size,
 * outline and emboldening. Each get() stamps its entry from the m_uses counter, and trim() uses
 * those stamps to pick what to close. The cache owns the fonts, so a pointer from get() is valid
 * only until trim() closes that font or the cache is destroyed.
 */
#include "engine/platform/SdlFontCache.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// A screen uses a handful of sizes; animated texts add a few more for a moment.
constexpr std::size_t kKeepFonts = 48;
} // namespace

SdlFontCache::SdlFontCache(std::string regular, std::string bold)
    : m_regular(std::move(regular)), m_bold(std::move(bold)) {}

SdlFontCache::~SdlFontCache() {
    for (Entry& e : m_fonts)
        TTF_CloseFont(e.font);
}

TTF_Font* SdlFontCache::get(const std::string& file, bool bold, int pixel_size, int outline) {
    const std::string& path = !file.empty() ? file : bold ? m_bold : m_regular;
    // With no file given, a bold text uses m_bold as it is; emboldening a face that is already
    // bold would thicken it twice.
    bool embolden = bold && !file.empty() && file != m_bold;
    ++m_uses;
    for (Entry& e : m_fonts) {
        if (e.size == pixel_size && e.outline == outline && e.embolden == embolden && e.file == path) {
            e.last_used = m_uses;
            return e.font;
        }
    }
    // Failure is remembered by path, not size, so one failed open stops further tries at any size.
    // Entries already open are still found, as the search comes first.
    if (m_failed.count(path))
        return nullptr;
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixel_size);
    if (!font) {
        m_failed.insert(path);
        log_warning("font '{}' does not open ({}); texts in it are not drawn",
                    path.empty() ? "(no default font set)" : path, path.empty() ? "no file" : TTF_GetError());
        return nullptr;
    }
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    if (embolden)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    m_fonts.push_back({path, pixel_size, outline, embolden, font, m_uses});
    return font;
}

void SdlFontCache::set_fallback(std::string regular, std::string bold) {
    m_fallback_regular = std::move(regular);
    m_fallback_bold = std::move(bold);
}

TTF_Font* SdlFontCache::get_fallback(bool bold, int pixel_size, int outline) {
    const std::string& file = fallback_file(bold);
    if (file.empty())
        return nullptr;
    // A bold text is emboldened only when the fallback has no bold file of its own.
    return get(file, bold && file != m_fallback_bold, pixel_size, outline);
}

void SdlFontCache::trim() {
    if (m_fonts.size() <= kKeepFonts)
        return;
    // Newest first, so with 50 fonts the two least recently used end up at positions 48 and 49.
    // They are closed before the resize because an entry does not close its own font.
    std::sort(m_fonts.begin(), m_fonts.end(), [](const Entry& a, const Entry& b) { return a.last_used > b.last_used; });
    for (std::size_t i = kKeepFonts; i < m_fonts.size(); ++i)
        TTF_CloseFont(m_fonts[i].font);
    m_fonts.resize(kKeepFonts);
}

} // namespace engine
