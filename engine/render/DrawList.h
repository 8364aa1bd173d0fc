// The draws of one frame, in order, kept as they were asked for. A device that draws them at the
// end of the frame can look at the whole frame first: a window that would show exactly what it
// already shows skips the frame, and whatever an opaque picture over the whole canvas covers is
// never drawn.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class DrawList {
public:
    enum class Kind : std::uint8_t { Image, Text, PushClip, PopClip, Line };
    struct Clip {
        Affine world;
        Rect local_rect;
        bool operator==(const Clip&) const = default;
    };
    struct Line {
        Vec2 a, b;
        Color color;
        bool operator==(const Line&) const = default;
    };
    // One draw: its kind and where it sits in that kind's list.
    struct Entry {
        Kind kind;
        std::uint32_t index;
        bool operator==(const Entry&) const = default;
    };

    // Empties the list and starts a frame with this clear colour; the storage is kept for the next.
    void begin(Color clear);
    void add(const ImageDraw& d);
    void add(const TextDraw& d);
    void push_clip(const Affine& world, const Rect& local_rect);
    void pop_clip();
    void add_line(Vec2 a, Vec2 b, Color color);

    Color clear_colour() const { return m_clear; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entry& entry(std::size_t i) const { return m_entries[i]; }
    const ImageDraw& image(const Entry& e) const { return m_images[e.index]; }
    const TextDraw& text(const Entry& e) const { return m_texts[e.index]; }
    const Clip& clip(const Entry& e) const { return m_clips[e.index]; }
    const Line& line(const Entry& e) const { return m_lines[e.index]; }
    // How many clips are in force just before entry i (0: none).
    int clip_depth(std::size_t i) const { return m_depths[i]; }
    // Clips pushed and not yet popped.
    int open_clips() const { return m_depth; }

    // The same draws in the same order with the same values: the same frame, as long as the
    // textures they name still hold the same pixels.
    bool operator==(const DrawList& other) const;

private:
    Color m_clear;
    std::vector<Entry> m_entries;
    std::vector<int> m_depths;
    std::vector<ImageDraw> m_images;
    std::vector<TextDraw> m_texts;
    std::vector<Clip> m_clips;
    std::vector<Line> m_lines;
    std::size_t m_text_count = 0; // texts in use; those past it keep their strings' storage
    int m_depth = 0;
};

} // namespace engine
