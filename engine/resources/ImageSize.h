// Natural sizes of sprite files, read without decoding the picture: an atlas knows every sprite's
// size at load time, long before (or without) a render device.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// The root <svg> element's width and height (px or unitless; pt, pc, mm, cm and in at 96 dpi), or
// its viewBox where those are missing or relative (%, em). One given side takes the other from the
// viewBox's aspect. None when the text has no usable size.
std::optional<Vec2> svg_natural_size(std::string_view svg_text);

// Width and height from a PNG's IHDR header (the first 24 bytes are enough). None when the bytes
// are not a PNG.
std::optional<Vec2> png_natural_size(std::span<const std::uint8_t> bytes);

// Reads the file (by its .svg or .png extension, case-insensitive) and returns its natural size.
std::optional<Vec2> read_natural_size(const std::filesystem::path& file);

} // namespace engine
