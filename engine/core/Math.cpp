/*
 * Reads a colour from its hex text, two digits per channel, and writes the result only once every
 * digit has proved valid.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

static int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Color::parse_hex(const char* text, Color& out) {
    if (!text || text[0] != '#')
        return false;
    std::size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8)
        return false;
    // Alpha starts at 1 and stays so for six digits: "#FF8000" gives 1, 128/255 (about 0.502), 0
    // and alpha 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n / 2; ++i) {
        int hi = hex_digit(text[1 + 2 * i]);
        int lo = hex_digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace engine
