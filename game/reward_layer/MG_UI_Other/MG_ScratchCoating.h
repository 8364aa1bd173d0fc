// The scratch card's coating: a silver foil drawn over the fields by an Image, erased along the
// finger's path by a round brush. The foil's pixels live here, the erased parts in a pixel mask;
// each stroke uploads only the part of the picture it changed, so a drag frame costs a fraction
// of a millisecond. Headless without a render device nothing is drawn, but the mask still works.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/PixelMask.h"
#include "engine/render/PixelTexture.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
}

namespace VevozuVuzeve::UI {

class MG_ScratchCoating {
public:
    // The brush's radius in canvas units: about a fingertip.
    static constexpr float BrushRadius = 58.0f;

    // Makes the foil at the image's rectangle size and shows it whole.
    void Attach(engine::Image* image);
    bool Attached() const { return m_image != nullptr; }

    // The coating whole again (a new card).
    void Reset();
    // Erases along the segment between two canvas points (a single point when they are equal).
    void Scratch(engine::Vec2 fromCanvas, engine::Vec2 toCanvas);
    // The share of the coating erased, 0..1.
    float ClearedFraction() const { return m_mask.cleared_fraction(); }
    // The coating's opacity as a whole (its fade when a card is finished), 0..1.
    void SetAlpha(float alpha);
    float Alpha() const { return m_alpha; }

    // The foil's pixels at a size (0xAARRGGBB, rows from the top): brushed silver with a quilted
    // pattern and rounded corners.
    static std::vector<std::uint32_t> MakeFoil(int width, int height);

private:
    engine::Vec2 ToPixel(engine::Vec2 canvasPoint) const;
    void Upload();

    engine::Image* m_image = nullptr;
    engine::PixelTexture m_texture;
    engine::PixelMask m_mask;
    std::vector<std::uint32_t> m_foil;
    std::vector<std::uint32_t> m_pixels;
    float m_alpha = 1.0f;
};

} // namespace VevozuVuzeve::UI
