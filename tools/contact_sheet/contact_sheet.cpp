// Renders every sprite of an atlas folder into one grid picture with its name, size and slicing
// border under each cell, rasterised by SDL_image exactly as the game rasterises it.
//
//   contact_sheet ATLAS_FOLDER OUT.png [--cell PIXELS] [--columns N] [--light] [--plain]
//
// --light puts the sprites on the panel cream instead of the game's deep purple; --plain drops the
// transparency checkerboard (smaller files for the docs).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both paths are fixed, and main stops with exit code 1 when a font cannot be opened from them, so
// the tool needs these files on the machine.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Lets unique_ptr own SDL surfaces, so the early returns in rasterise and main need no cleanup
// code for them. unique_ptr skips the deleter when it holds null.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

struct Options {
    fs::path folder;
    fs::path out;
    // Side of the square that holds the sprite, in pixels. The caption strip is added below it, so
    // a grid cell is taller than this.
    int cell = 200;
    int columns = 0; // 0: chosen from the count
    bool light = false;
    bool plain = false;
};

struct Entry {
    std::string name;
    fs::path file;
    int border = 0; // slicing border from atlas.json, canvas units
};

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so the lambda takes unsigned
    // char; a plain char could be negative for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Returns nullopt only when the file cannot be opened. An empty file gives an empty string.
std::optional<std::string> read_file(const fs::path& path) {
    // Binary mode keeps PNG bytes unchanged on platforms that translate line endings.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Same rule as the game's atlas: one sprite per file stem, an SVG wins over a PNG of that name.
std::vector<Entry> list_sprites(const fs::path& folder) {
    // An ordered map, so the sheet comes out sorted by name whatever order the directory iterator
    // delivers.
    std::map<std::string, fs::path> by_name;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        std::string ext = lower(e.path().extension().string());
        if (ext != ".svg" && ext != ".png")
            continue;
        std::string stem = e.path().stem().string();
        auto it = by_name.find(stem);
        // Makes the SVG win in either order: a PNG is stored only when the stem is new, while an
        // SVG also replaces what is there. With a.png and a.svg, the PNG is either overwritten or
        // never stored.
        if (it == by_name.end() || ext == ".svg")
            by_name[stem] = e.path();
    }
    std::map<std::string, int> borders;
    fs::path settings = folder / "atlas.json";
    if (fs::exists(settings)) {
        std::optional<std::string> text = read_file(settings);
        // The last argument turns exceptions off, so malformed JSON comes back as a discarded
        // value. The next check turns that into a warning, and the sheet is still made without
        // borders.
        nlohmann::json j = nlohmann::json::parse(text.value_or(""), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            std::fprintf(stderr, "contact_sheet: %s is not a JSON object; slicing borders are not shown\n",
                         settings.string().c_str());
        } else if (j.contains("sprites") && j["sprites"].is_object()) {
            for (const auto& [name, entry] : j["sprites"].items())
                if (entry.is_object() && entry.contains("border") && entry["border"].is_number())
                    borders[name] = static_cast<int>(std::lround(entry["border"].get<double>()));
        }
    }
    std::vector<Entry> out;
    for (const auto& [name, file] : by_name)
        out.push_back({name, file, borders.count(name) ? borders[name] : 0});
    // Only names with a numeric border reach this map, so a settings entry without one gets no
    // warning here. The warning does not affect the exit code.
    for (const auto& [name, border] : borders)
        if (!by_name.count(name))
            std::fprintf(stderr, "contact_sheet: atlas.json names '%s', which has no file\n", name.c_str());
    return out;
}

Uint32 rgb(const SDL_Surface* s, Uint32 hex, Uint8 a = 255) {
    // The casts keep the low eight bits of each shift. For 0x2B1B5E, hex >> 8 is 0x2B1B and the
    // cast leaves the green byte 0x1B.
    return SDL_MapRGBA(s->format, static_cast<Uint8>(hex >> 16), static_cast<Uint8>(hex >> 8),
                       static_cast<Uint8>(hex), a);
}

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 hex) {
    SDL_Rect r{x, y, w, h};
    // SDL_FillRect overwrites pixels without blending and clips to the surface. Since rgb defaults
    // to alpha 255, whatever was below is fully covered.
    SDL_FillRect(s, &r, rgb(s, hex));
}

// Blends src over dst at (x, y) without scaling.
void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    // SDL_BlitSurface writes the clipped rectangle back into its last argument, hence a local one.
    SDL_Rect at{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
}

// A checkerboard shows where a sprite is transparent; on the game's deep purple by default, since
// most sprites sit on it, or on the panel cream with --light.
void draw_cell_background(SDL_Surface* s, int x, int y, int w, int h, bool light, bool plain) {
    const Uint32 a = light ? 0xFFF7E8 : 0x2B1B5E;
    const Uint32 b = plain ? a : light ? 0xF1E6D0 : 0x35246F;
    const int sq = 16;
    for (int j = 0; j < h; j += sq)
        for (int i = 0; i < w; i += sq)
            fill(s, x + i, y + j, std::min(sq, w - i), std::min(sq, h - j), ((i / sq + j / sq) % 2) ? b : a);
}

// The result is null when SDL_ttf cannot render the text, so callers test it before they read its
// height or draw it.
Surface render_text(TTF_Font* font, const std::string& text, Uint32 hex) {
    SDL_Color c{static_cast<Uint8>(hex >> 16), static_cast<Uint8>(hex >> 8), static_cast<Uint8>(hex), 255};
    return Surface(TTF_RenderUTF8_Blended(font, text.c_str(), c));
}

// Natural size as the game reads it: SDL_image takes it from the SVG's width/height (or viewBox).
std::optional<SDL_Point> natural_size(const std::string& bytes) {
    // The stream reads straight from the string without copying it, so bytes must outlive it. The
    // 1 passed to IMG_Load_RW below makes that call close the stream, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return std::nullopt;
    Surface s(IMG_Load_RW(rw, 1));
    if (!s)
        return std::nullopt;
    return SDL_Point{s->w, s->h};
}

// Returns the sprite fitted into a box by box square, always as RGBA32, and sets natural to its
// unscaled size. On failure it returns null with a reason in error. The file is read once and
// decoded twice: first for its size, then for the picture.
Surface rasterise(const Entry& e, int box, SDL_Point& natural, std::string& error) {
    std::optional<std::string> bytes = read_file(e.file);
    if (!bytes) {
        error = "cannot read";
        return nullptr;
    }
    std::optional<SDL_Point> size = natural_size(*bytes);
    if (!size || size->x <= 0 || size->y <= 0) {
        error = IMG_GetError();
        return nullptr;
    }
    natural = *size;
    // The smaller ratio keeps the proportions and fits both sides. A 256 x 128 sprite in a box of
    // 184 gets 0.71875 and becomes 184 x 92; a 32 x 32 one is enlarged to 184 x 184.
    float scale = std::min(static_cast<float>(box) / size->x, static_cast<float>(box) / size->y);
    int w = std::max(1, static_cast<int>(std::lround(size->x * scale)));
    // At least one pixel, since a very thin sprite can round to nothing: 1000 x 2 in a box of 184
    // gives a height of 0.368, which rounds to 0.
    int h = std::max(1, static_cast<int>(std::lround(size->y * scale)));
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Surface raw;
    if (lower(e.file.extension().string()) == ".svg") {
        // Rasterised at the drawn size, as the game does; scaling a raster afterwards would hide
        // the thin-line and gradient faults this sheet is for.
        raw.reset(IMG_LoadSizedSVG_RW(rw, w, h));
        // Unlike IMG_Load_RW with its 1, the sized SVG loader leaves the stream open, so it is
        // closed here. Closing it in the other branch too would close it twice.
        SDL_RWclose(rw);
    } else {
        Surface full(IMG_Load_RW(rw, 1));
        if (full) {
            raw.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
            // Copies colour and alpha as they are. Blending onto the new, fully transparent
            // surface would multiply the colours by alpha and darken soft edges when the sheet
            // blends them again.
            SDL_SetSurfaceBlendMode(full.get(), SDL_BLENDMODE_NONE);
            SDL_BlitScaled(full.get(), nullptr, raw.get(), nullptr);
        }
    }
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Dashed cyan lines where the slicing border cuts the sprite, so a border that cuts through a
// rounded corner shows at once.
void draw_border_guides(SDL_Surface* s, int x, int y, int w, int h, float border_px) {
    int b = static_cast<int>(std::lround(border_px));
    // Skips a zero border and one whose opposite guides would cross. For a 184 x 92 picture a
    // border of 46 is still drawn, with both horizontal guides on the same row, while 47 is not.
    if (b <= 0 || 2 * b >= std::min(w, h) + 2)
        return;
    for (int i = 0; i < w; i += 6) {
        fill(s, x + i, y + b, 3, 1, 0x00E5FF);
        fill(s, x + i, y + h - b, 3, 1, 0x00E5FF);
    }
    for (int j = 0; j < h; j += 6) {
        fill(s, x + b, y + j, 1, 3, 0x00E5FF);
        fill(s, x + w - b, y + j, 1, 3, 0x00E5FF);
    }
}

// The name in one line when it fits, else split at the underscore nearest the middle.
std::vector<std::string> fit_name(TTF_Font* font, const std::string& name, int width) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, name.c_str(), &w, &h);
    if (w <= width)
        return {name};
    std::size_t best = std::string::npos;
    // Strictly less keeps the earlier underscore on a tie. For button_primary_pressed, 22
    // characters with middle 11, the underscores at 6 and 14 are 5 and 3 away, so the split falls
    // at 14.
    for (std::size_t i = name.find('_'); i != std::string::npos; i = name.find('_', i + 1))
        if (best == std::string::npos || std::abs(static_cast<int>(i) - static_cast<int>(name.size() / 2)) <
                                             std::abs(static_cast<int>(best) - static_cast<int>(name.size() / 2)))
            best = i;
    if (best == std::string::npos)
        return {name};
    // The underscore stays at the end of the first line, so the two lines joined give the exact
    // name.
    return {name.substr(0, best + 1), name.substr(best + 1)};
}

bool parse_args(int argc, char** argv, Options& o) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // also read it as a positional. atoi gives 0 for text that is not a number, which the
        // check for a positive value rejects.
        auto number = [&](int& into) {
            if (i + 1 >= argc)
                return false;
            into = std::atoi(argv[++i]);
            return into > 0;
        };
        if (a == "--cell") {
            if (!number(o.cell))
                return false;
        } else if (a == "--columns") {
            if (!number(o.columns))
                return false;
        } else if (a == "--light") {
            o.light = true;
        } else if (a == "--plain") {
            o.plain = true;
        } else if (a.starts_with("--")) {
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        return false;
    o.folder = positional[0];
    o.out = positional[1];
    // With the 16 pixels main takes off for the margin, this leaves the sprite a box of at least
    // 32.
    return o.cell >= 48;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_args(argc, argv, o)) {
        std::fprintf(stderr, "usage: contact_sheet ATLAS_FOLDER OUT.png [--cell PIXELS>=48] [--columns N] [--light] [--plain]\n");
        return 2;
    }
    if (!fs::is_directory(o.folder)) {
        std::fprintf(stderr, "contact_sheet: %s is not a folder\n", o.folder.string().c_str());
        return 1;
    }
    std::vector<Entry> sprites = list_sprites(o.folder);
    if (sprites.empty()) {
        std::fprintf(stderr, "contact_sheet: %s holds no .svg or .png sprite\n", o.folder.string().c_str());
        return 1;
    }
    // No SDL subsystem is requested, because surfaces live in memory and no window is opened.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "contact_sheet: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    Font label(TTF_OpenFont(kFont, 12));
    Font small(TTF_OpenFont(kFont, 11));
    Font title(TTF_OpenFont(kBoldFont, 18));
    if (!label || !small || !title) {
        std::fprintf(stderr, "contact_sheet: cannot open %s: %s\n", kFont, TTF_GetError());
        return 1;
    }

    const int n = static_cast<int>(sprites.size());
    // Aims for somewhat more columns than rows, up to 8. For 20 sprites, the root of 26 is 5.1,
    // giving 6 columns and 4 rows. A --columns value may exceed 8 but not the sprite count. The
    // empty check above keeps n, and so the divisor below, at least 1.
    const int columns = std::min(n, o.columns > 0 ? o.columns : std::clamp(static_cast<int>(std::ceil(std::sqrt(n * 1.3))), 1, 8));
    const int rows = (n + columns - 1) / columns;
    const int pad = 10, caption = 56, header = 40;
    const int cell_w = o.cell, cell_h = o.cell + caption;
    // One pad before the first column and one after each. Six columns of 200 give 10 + 6 * 210 =
    // 1270 pixels.
    const int width = pad + columns * (cell_w + pad);
    const int height = header + pad + rows * (cell_h + pad);

    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet) {
        std::fprintf(stderr, "contact_sheet: cannot make a %d x %d picture: %s\n", width, height, SDL_GetError());
        return 1;
    }
    fill(sheet.get(), 0, 0, width, height, 0x1A1033);
    // Made absolute so that a folder given as "." still yields a real name for the heading.
    fs::path shown = fs::absolute(o.folder).lexically_normal();
    if (shown.filename().empty()) // a trailing slash
        shown = shown.parent_path();
    std::string heading = shown.filename().string() + "  (" + std::to_string(n) + " sprites)";
    if (Surface t = render_text(title.get(), heading, 0xFFFFFF))
        blit(t.get(), sheet.get(), pad, (header - t->h) / 2 + 4);

    int failures = 0;
    for (int i = 0; i < n; ++i) {
        const Entry& e = sprites[static_cast<std::size_t>(i)];
        const int cx = pad + (i % columns) * (cell_w + pad);
        const int cy = header + pad + (i / columns) * (cell_h + pad);
        draw_cell_background(sheet.get(), cx, cy, cell_w, cell_w, o.light, o.plain);
        fill(sheet.get(), cx, cy + cell_w, cell_w, caption, 0x0F0A20);

        SDL_Point natural{0, 0};
        std::string error;
        // Leaves a margin of at least 8 pixels on each side, so the background shows around the
        // sprite.
        const int inner = cell_w - 16;
        Surface pic = rasterise(e, inner, natural, error);
        std::string info;
        if (pic) {
            int px = cx + (cell_w - pic->w) / 2, py = cy + (cell_w - pic->h) / 2;
            blit(pic.get(), sheet.get(), px, py);
            // The border is in the sprite's own units, so it is scaled by drawn width over natural
            // width: 24 on a 256 wide sprite drawn at 184 becomes 17.25, then 17. natural.x is
            // above 0 whenever rasterise returns a picture.
            if (e.border > 0)
                draw_border_guides(sheet.get(), px, py, pic->w, pic->h,
                                   e.border * static_cast<float>(pic->w) / static_cast<float>(natural.x));
            info = std::to_string(natural.x) + " x " + std::to_string(natural.y);
            if (e.border > 0)
                info += "   border " + std::to_string(e.border);
        } else {
            // One bad sprite does not stop the run. Its cell turns red, the reason goes to the
            // caption and stderr, and the count later sets the exit code.
            ++failures;
            fill(sheet.get(), cx, cy, cell_w, cell_w, 0x8A1020);
            info = "FAILED: " + error;
            std::fprintf(stderr, "contact_sheet: %s: cannot rasterise: %s\n", e.file.string().c_str(), error.c_str());
        }
        std::vector<std::string> lines = fit_name(label.get(), e.name, cell_w - 6);
        int ty = cy + cell_w + 3;
        for (const std::string& line : lines) {
            if (Surface t = render_text(label.get(), line, 0xFFFFFF)) {
                blit(t.get(), sheet.get(), cx + 3, ty);
                ty += t->h - 1;
            }
        }
        // Placed from the bottom of the cell upwards, so it stays put whether the name takes one
        // line or two.
        if (Surface t = render_text(small.get(), info, pic ? 0xB9A8E8 : 0xFF6B6B))
            blit(t.get(), sheet.get(), cx + 3, cy + cell_h - t->h - 2);
    }

    int rc = 0;
    if (IMG_SavePNG(sheet.get(), o.out.string().c_str()) != 0) {
        std::fprintf(stderr, "contact_sheet: cannot write %s: %s\n", o.out.string().c_str(), IMG_GetError());
        rc = 1;
    } else {
        std::printf("%s: %d sprites, %d x %d pixels%s\n", o.out.string().c_str(), n, width, height,
                    failures ? (", " + std::to_string(failures) + " failed").c_str() : "");
    }
    // Fonts must be closed before TTF_Quit. Left to their destructors, they would be closed only
    // after it, when main returns.
    label.reset();
    small.reset();
    title.reset();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    // Exit code 1 for an unwritten picture takes priority over 3, which means the sheet was
    // written but some sprites failed.
    return rc != 0 ? rc : (failures > 0 ? 3 : 0);
}
