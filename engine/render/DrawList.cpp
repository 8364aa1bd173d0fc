/*
 * Records a frame's draws as typed entries that index into one list per kind, so the order
 * survives while the data stays grouped. A frame starts with begin(), and each later call stores
 * the clip depth in force before it takes effect.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::begin(Color clear) {
    m_clear = clear;
    m_entries.clear();
    m_depths.clear();
    m_images.clear();
    // Resetting the count instead of clearing m_texts keeps the old strings alive, so add() can
    // assign over them.
    m_text_count = 0;
    m_clips.clear();
    m_lines.clear();
    m_depth = 0;
}

void DrawList::add(const ImageDraw& d) {
    m_depths.push_back(m_depth);
    m_entries.push_back({Kind::Image, static_cast<std::uint32_t>(m_images.size())});
    m_images.push_back(d);
}

void DrawList::add(const TextDraw& d) {
    m_depths.push_back(m_depth);
    m_entries.push_back({Kind::Text, static_cast<std::uint32_t>(m_text_count)});
    if (m_text_count < m_texts.size())
        m_texts[m_text_count] = d; // a copy into the old strings' storage
    else
        m_texts.push_back(d);
    ++m_text_count;
}

void DrawList::push_clip(const Affine& world, const Rect& local_rect) {
    m_depths.push_back(m_depth);
    m_entries.push_back({Kind::PushClip, static_cast<std::uint32_t>(m_clips.size())});
    m_clips.push_back({world, local_rect});
    ++m_depth;
}

void DrawList::pop_clip() {
    m_depths.push_back(m_depth);
    m_entries.push_back({Kind::PopClip, 0});
    // An unmatched pop leaves the depth at 0 instead of going negative.
    m_depth = std::max(0, m_depth - 1);
}

void DrawList::add_line(Vec2 a, Vec2 b, Color color) {
    m_depths.push_back(m_depth);
    m_entries.push_back({Kind::Line, static_cast<std::uint32_t>(m_lines.size())});
    m_lines.push_back({a, b, color});
}

// Depths are left out because they follow from the entries. The text counts are compared before
// the texts, which keeps the std::equal range inside both lists and ignores leftovers from longer
// frames.
bool DrawList::operator==(const DrawList& other) const {
    return m_clear == other.m_clear && m_entries == other.m_entries && m_images == other.m_images &&
           m_text_count == other.m_text_count &&
           std::equal(m_texts.begin(), m_texts.begin() + static_cast<std::ptrdiff_t>(m_text_count), other.m_texts.begin()) &&
           m_clips == other.m_clips && m_lines == other.m_lines;
}

} // namespace engine
