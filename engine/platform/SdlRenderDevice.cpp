#include "engine/platform/SdlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Letterbox.h"
#include "engine/resources/ImageSize.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

constexpr int W = SdlRenderDevice::kCanvasWidth;
constexpr int H = SdlRenderDevice::kCanvasHeight;
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// A scrolling strip repeats its texture; beyond this many pieces the offset or scale is bad data.
constexpr std::size_t kMaxTilePieces = 4096;
// Pictures not drawn for this many frames (about ten seconds) give their memory back.
constexpr std::uint64_t kRasterIdleFrames = 600;
// Threads for Mesa's software GL (llvmpipe) when the user has not chosen.
constexpr const char* kSoftwareGlThreads = "1";

// SDL's software renderer refuses a whole shape if a texture coordinate strays past 0..1, which
// rounding alone can do.
float uv(float v) { return std::clamp(v, 0.0f, 1.0f); }

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
Tint to_tint(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
int iround(float v) { return static_cast<int>(std::lround(v)); }

std::string lower_extension(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Reads a whole file through SDL, which also reaches the assets packed inside an Android app.
bool read_file(const std::string& path, std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    Sint64 size = SDL_RWsize(rw);
    bool ok = size >= 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = size == 0 || SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
    }
    SDL_RWclose(rw);
    return ok;
}

// The IMG_Init flags are process-wide and SDL_image has no reference count: start once, never quit.
void start_image_loaders() {
    static bool started = false;
    if (!started) {
        IMG_Init(IMG_INIT_PNG);
        started = true;
    }
}

} // namespace

// Where an image's local rectangle lands in the render target (pixels, y down).
struct SdlRenderDevice::Placement {
    Affine to_pixels; // local units to target pixels
    Rect local;
    bool aligned = false; // no rotation or mirror: pieces are plain rectangles
    int x = 0, y = 0;     // aligned: the top-left pixel
    int w = 0, h = 0;     // the picture's size in pixels

    // The part of the picture a filled image shows, in its own pixels (x, y, w, h): all of it
    // unless the image fills horizontally or vertically from one side.
    SDL_Rect filled_part(const ImageDraw& d) const {
        SDL_Rect part{0, 0, w, h};
        float f = std::clamp(d.fill_amount, 0.0f, 1.0f);
        if (d.mode == ImageDrawMode::FilledHorizontal) {
            part.w = iround(w * f);
            if (!d.fill_origin_start)
                part.x = w - part.w;
        } else if (d.mode == ImageDrawMode::FilledVertical) {
            part.h = iround(h * f);
            if (d.fill_origin_start) // from the bottom
                part.y = h - part.h;
        }
        return part;
    }

    static Placement of(const Affine& world, const Rect& r) {
        Placement p;
        p.to_pixels = Affine{1, 0, 0, -1, 0, static_cast<float>(H)} * world;
        p.local = r;
        const Affine& m = p.to_pixels;
        float scale = std::max(std::fabs(m.a) + std::fabs(m.b), std::fabs(m.c) + std::fabs(m.d));
        p.aligned = std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale && m.a > 0 && m.d < 0;
        if (p.aligned) {
            // Edges are rounded rather than the size, so neighbours meet without a gap.
            int x0 = iround(m.a * r.x + m.tx), x1 = iround(m.a * (r.x + r.width) + m.tx);
            int y0 = iround(m.d * (r.y + r.height) + m.ty), y1 = iround(m.d * r.y + m.ty);
            p.x = x0;
            p.y = y0;
            p.w = x1 - x0;
            p.h = y1 - y0;
        } else {
            p.w = iround(r.width * std::hypot(m.a, m.b));
            p.h = iround(r.height * std::hypot(m.c, m.d));
        }
        return p;
    }

    // A point of the w x h picture (pixels, y down) in the target.
    SDL_FPoint point(float px, float py) const {
        if (aligned)
            return {static_cast<float>(x) + px, static_cast<float>(y) + py};
        Vec2 l{local.x + px / static_cast<float>(w) * local.width,
               local.y + local.height - py / static_cast<float>(h) * local.height};
        Vec2 t = to_pixels.apply(l);
        return {t.x, t.y};
    }

    // Whether any of it lands inside the bounds (the canvas, or the clip in force).
    bool on_canvas(const SDL_Rect& bounds = SDL_Rect{0, 0, W, H}) const {
        int bx0 = bounds.x, by0 = bounds.y, bx1 = bounds.x + bounds.w, by1 = bounds.y + bounds.h;
        if (aligned)
            return x < bx1 && y < by1 && x + w > bx0 && y + h > by0;
        float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
        for (SDL_FPoint c : {point(0, 0), point(static_cast<float>(w), 0), point(0, static_cast<float>(h)),
                             point(static_cast<float>(w), static_cast<float>(h))}) {
            min_x = std::min(min_x, c.x);
            max_x = std::max(max_x, c.x);
            min_y = std::min(min_y, c.y);
            max_y = std::max(max_y, c.y);
        }
        return min_x < static_cast<float>(bx1) && min_y < static_cast<float>(by1) && max_x > static_cast<float>(bx0) &&
               max_y > static_cast<float>(by0);
    }

    bool covers_canvas() const { return aligned && x <= 0 && y <= 0 && x + w >= W && y + h >= H; }
};

bool SdlRenderDevice::visible(const Placement& at) const {
    if (m_clips.empty())
        return at.on_canvas();
    const SDL_Rect& clip = m_clips.back();
    return clip.w > 0 && clip.h > 0 && at.on_canvas(clip);
}

std::unique_ptr<RenderDevice> create_render_device(const RenderDeviceOptions& options) {
    return SdlRenderDevice::create(options);
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::create(const RenderDeviceOptions& options) {
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    if (!device->start(options))
        return nullptr;
    return device;
}

bool SdlRenderDevice::start(const RenderDeviceOptions& options) {
#if defined(__GLIBC__)
    // Pages and rasters come and go in megabytes. glibc raises its mmap threshold to the largest
    // block freed so far, after which such blocks come from the heap and stay with the process
    // once freed; a fixed threshold gives every picture's memory back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
    if (TTF_Init() != 0) {
        log_error("render device: SDL_ttf does not start ({}); no device", TTF_GetError());
        return false;
    }
    m_ttf_started = true;
    start_image_loaders();

    if (options.headless) {
        // Nothing here needs a video driver, but whatever starts one later must not go looking
        // for a display.
        if (!SDL_getenv("SDL_VIDEODRIVER"))
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        m_canvas_pixels = std::make_unique<PixelBuffer>(static_cast<std::size_t>(W) * H * 4);
        if (m_canvas_pixels->data())
            m_canvas.reset(SDL_CreateRGBSurfaceWithFormatFrom(m_canvas_pixels->data(), W, H, 32, W * 4, kPictureFormat));
        if (m_canvas)
            m_renderer = SDL_CreateSoftwareRenderer(m_canvas.get());
        if (!m_renderer) {
            log_error("render device: no off-screen {} x {} canvas ({}); no device", W, H, SDL_GetError());
            return false;
        }
        m_software = true;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log_error("render device: SDL video does not start ({}); no device", SDL_GetError());
            return false;
        }
        m_video_started = true;
        if (options.require_display) {
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string_view name = driver ? driver : "";
            if (name.empty() || name == "offscreen" || name == "dummy") {
                log_error("no display to show the game window on (video driver '{}'); "
                          "run with --headless --script FILE to play without a display",
                          name.empty() ? "none" : name);
                return false;
            }
        }
        // Without a GPU, Mesa draws GL in software on one thread per core: an idle menu kept six
        // cores busy. One worker draws a frame in time; a setting of the user's own stands.
        if (!SDL_getenv("LP_NUM_THREADS"))
            SDL_setenv("LP_NUM_THREADS", kSoftwareGlThreads, 0);
        m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.window_width), std::max(1, options.window_height),
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            log_error("render device: no window ({}); no device", SDL_GetError());
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer) {
            log_error("render device: no renderer for the window ({}); no device", SDL_GetError());
            return false;
        }
        m_target = make_texture(m_renderer, SDL_TEXTUREACCESS_TARGET, W, H);
        if (!m_target) {
            log_error("render device: no {} x {} canvas texture ({}); no device", W, H, SDL_GetError());
            return false;
        }
        // Presents wait for the display where the driver can; where it cannot, the frame loop
        // sleeps to the target frame rate. A vsync hint of the user's own stands.
        if (!SDL_GetHint(SDL_HINT_RENDER_VSYNC))
            SDL_RenderSetVSync(m_renderer, 1);
        SDL_RendererInfo info;
        SDL_GetRendererInfo(m_renderer, &info);
        m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The last frame stays on screen while nothing changes; these events say it no longer is.
        m_reuse_frames = true;
        SDL_AddEventWatch(&SdlRenderDevice::watch_window, this);
        log_info("render device: {} x {} window, renderer '{}'{}", options.window_width, options.window_height,
                 info.name ? info.name : "?", (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
    }
    // The part-by-part drawing only pays where the CPU blends pixels; direct blits need the
    // canvas to be a surface of ours.
    m_raster_options.plan = m_software;
    m_raster_options.direct_blit = m_canvas != nullptr;
    if (m_window) {
        // A smaller window draws from the smaller pages: the canvas is shown at this scale anyway.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        float scale = std::min(static_cast<float>(ow) / W, static_cast<float>(oh) / H);
        if (scale > 0)
            m_pack_scale = scale;
    }

    std::string regular = options.default_font.empty() ? kDejaVu : options.default_font.string();
    std::string bold = options.default_bold_font.empty() ? kDejaVuBold : options.default_bold_font.string();
    m_fonts = std::make_unique<SdlFontCache>(regular, bold);
    m_fonts->set_fallback(options.fallback_font.empty() ? kDejaVu : options.fallback_font.string(),
                          options.fallback_bold_font.empty() ? kDejaVuBold : options.fallback_bold_font.string());
    m_texts = std::make_unique<SdlTextCache>(*m_fonts);
    return true;
}

SdlRenderDevice::~SdlRenderDevice() {
    if (m_window)
        SDL_DelEventWatch(&SdlRenderDevice::watch_window, this);
    // Textures belong to the renderer and fonts to SDL_ttf: they go first.
    m_texts.reset();
    m_textures.clear();
    m_pixel_textures.clear();
    m_packed.clear();
    m_stretched.clear();
    m_cuts.clear();
    m_pages.clear();
    m_fonts.reset();
    if (m_target)
        SDL_DestroyTexture(m_target);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_canvas.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_video_started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (m_ttf_started)
        TTF_Quit();
}

void SdlRenderDevice::warn_once(const std::string& what, const std::string& text) {
    if (m_warned.insert(what).second)
        log_warning("{}", text);
}

SdlRenderStats SdlRenderDevice::stats() const {
    SdlRenderStats out{m_raster_stats.made, m_texts->stats().rendered, m_finished};
    out.text_bytes = m_texts->bytes();
    out.frames_reused = m_frames_reused;
    out.hidden_draws = m_hidden_draws;
    for (const auto& [file, page] : m_pages) {
        out.pages_loaded += page->loads();
        out.pages_resident += page->resident() ? 1 : 0;
        out.picture_bytes += page->bytes();
    }
    for (const auto& [file, texture] : m_textures)
        out.picture_bytes += texture->bytes();
    return out;
}

// --- textures ---

const Texture* SdlRenderDevice::load_texture(const std::filesystem::path& file) {
    std::string key = file.lexically_normal().generic_string();
    if (auto it = m_textures.find(key); it != m_textures.end())
        return it->second.get();
    if (m_bad_files.count(key))
        return nullptr;
    auto fail = [&](const std::string& why) -> const Texture* {
        m_bad_files.insert(key);
        log_warning("texture '{}' {}; drawing nothing in its place", key, why);
        return nullptr;
    };

    std::string ext = lower_extension(file);
    if (ext != ".svg" && ext != ".png")
        return fail("is neither an .svg nor a .png file");
    std::string bytes;
    if (!read_file(key, bytes))
        return fail(std::string("is missing or unreadable (") + SDL_GetError() + ")");

    std::unique_ptr<SdlTexture> texture;
    if (ext == ".svg") {
        std::optional<Vec2> size = svg_natural_size(bytes);
        if (!size)
            return fail("is not an SVG with a size (its root needs width and height, or a viewBox)");
        texture = SdlTexture::from_svg(key, std::move(bytes), *size, this);
        if (!texture->rasterise(8, 8))
            return fail("does not rasterise");
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SurfacePtr picture(rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr);
        picture = to_picture(std::move(picture));
        if (!picture)
            return fail(std::string("is not a readable PNG (") + IMG_GetError() + ")");
        texture = SdlTexture::from_png(key, std::move(picture), this);
    }
    const Texture* out = texture.get();
    m_textures.emplace(key, std::move(texture));
    return out;
}

const Texture* SdlRenderDevice::load_packed(const PackedPicture& picture) {
    std::string key = picture.source.lexically_normal().generic_string();
    if (auto it = m_packed.find(key); it != m_packed.end())
        return it->second.get();
    // The scale nearest the device's; of two as near, the larger (drawn smaller, it stays sharp).
    float chosen = 0;
    for (const PackedRegion& r : picture.regions) {
        float d = std::fabs(r.scale - m_pack_scale), best = std::fabs(chosen - m_pack_scale);
        if (chosen == 0 || d < best - 1e-4f || (std::fabs(d - best) <= 1e-4f && r.scale > chosen))
            chosen = r.scale;
    }
    std::vector<PackedPart> parts;
    for (const PackedRegion& r : picture.regions) {
        if (r.scale != chosen)
            continue;
        std::string file = r.page.lexically_normal().generic_string();
        auto& page = m_pages[file];
        if (!page)
            page = std::make_unique<SdlPage>(file, r.page_opaque);
        PackedPart part;
        part.page = page.get();
        part.rect = {r.x, r.y, r.width, r.height};
        part.border = iround(r.border);
        part.opaque = r.opaque;
        if (r.fill)
            part.fill = to_tint(*r.fill);
        parts.push_back(part);
    }
    if (parts.empty())
        return nullptr;
    auto texture = SdlTexture::from_packed(key, picture.natural_size, std::move(parts), this);
    const Texture* out = texture.get();
    m_packed.emplace(key, std::move(texture));
    return out;
}

const Texture* SdlRenderDevice::create_texture(const std::string& name, int width, int height) {
    // Beyond this the picture is surely a mistake (and the renderer's limit on phones is lower).
    constexpr int kMaxSide = 4096;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log_warning("texture '{}': cannot make a {} x {} picture (each side must be 1..{}); none made", name, width,
                    height, kMaxSide);
        return nullptr;
    }
    std::unique_ptr<SdlTexture> texture = SdlTexture::from_pixels(name, width, height, this);
    if (!texture) {
        log_warning("texture '{}': no memory for a {} x {} picture ({}); none made", name, width, height,
                    SDL_GetError());
        return nullptr;
    }
    m_pixel_textures.push_back(std::move(texture));
    return m_pixel_textures.back().get();
}

bool SdlRenderDevice::update_texture(const Texture* texture, const PixelRect& region, const std::uint32_t* pixels,
                                     int pitch) {
    auto it = std::find_if(m_pixel_textures.begin(), m_pixel_textures.end(),
                           [&](const auto& t) { return t.get() == texture; });
    if (it == m_pixel_textures.end()) {
        // Not dereferenced: it may be one already released.
        log_warning("render device: update_texture for a texture not made by create_texture (or released); ignored");
        return false;
    }
    if (!(*it)->update(SDL_Rect{region.x, region.y, region.width, region.height}, pixels, pitch)) {
        Vec2 size = (*it)->natural_size();
        log_warning("texture '{}': region ({}, {}) {} x {} (pitch {}) does not fit the {} x {} picture; ignored",
                    (*it)->source(), region.x, region.y, region.width, region.height, pitch, size.x, size.y);
        return false;
    }
    ++m_pixels_version;
    return true;
}

void SdlRenderDevice::release_texture(const Texture* texture) {
    // Another picture may be made at the same address.
    ++m_pixels_version;
    m_upright.forget(texture);
    std::erase_if(m_pixel_textures, [&](const auto& t) { return t.get() == texture; });
}

// --- frames ---

void SdlRenderDevice::begin_frame(Color clear) {
    assert(!m_in_frame && "RenderDevice::begin_frame: the previous frame has not ended");
    m_in_frame = true;
    // Nothing is drawn until the frame ends: the draws are kept until then.
    m_list.begin(clear);
}

void SdlRenderDevice::draw_image(const ImageDraw& d) {
    assert(m_in_frame && "RenderDevice::draw_image outside begin_frame/end_frame");
    if (m_in_frame)
        m_list.add(d);
}

void SdlRenderDevice::draw_text(const TextDraw& d) {
    assert(m_in_frame && "RenderDevice::draw_text outside begin_frame/end_frame");
    if (m_in_frame && !d.text.empty())
        m_list.add(d);
}

void SdlRenderDevice::draw_line(Vec2 a, Vec2 b, Color color) {
    if (m_in_frame)
        m_list.add_line(a, b, color);
}

void SdlRenderDevice::push_clip(const Affine& world, const Rect& local_rect) {
    if (m_in_frame)
        m_list.push_clip(world, local_rect);
}

void SdlRenderDevice::pop_clip() {
    assert(m_list.open_clips() > 0 && "RenderDevice::pop_clip without a push_clip");
    if (m_in_frame && m_list.open_clips() > 0)
        m_list.pop_clip();
}

int SdlRenderDevice::watch_window(void* device, SDL_Event* e) {
    auto* self = static_cast<SdlRenderDevice*>(device);
    bool lost = e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET;
    if (e->type == SDL_WINDOWEVENT && self->m_window && e->window.windowID == SDL_GetWindowID(self->m_window))
        switch (e->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            lost = true;
            break;
        default:
            break;
        }
    if (lost)
        self->m_window_disturbed = true;
    return 1;
}

// --- clipping ---

void SdlRenderDevice::push_clip_now(const Affine& world, const Rect& r) {
    // The rectangle's bounding box in canvas pixels (y down); a turned clip clips to its box.
    Affine m = Affine{1, 0, 0, -1, 0, static_cast<float>(H)} * world;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                        Vec2{r.x + r.width, r.y + r.height}}) {
        Vec2 p = m.apply(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Edges round as the image placement rounds them, so a clip the size of an image cuts nothing off.
    int ix0 = std::clamp(iround(x0), 0, W), iy0 = std::clamp(iround(y0), 0, H);
    int ix1 = std::clamp(iround(x1), 0, W), iy1 = std::clamp(iround(y1), 0, H);
    if (!(r.width > 0 && r.height > 0) || !std::isfinite(x0 + y0 + x1 + y1))
        ix1 = ix0, iy1 = iy0;
    SDL_Rect clip{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    if (!m_clips.empty()) {
        SDL_Rect narrowed;
        if (!SDL_IntersectRect(&clip, &m_clips.back(), &narrowed))
            narrowed = {clip.x, clip.y, 0, 0};
        clip = narrowed;
    }
    m_clips.push_back(clip);
    apply_clip();
}

void SdlRenderDevice::pop_clip_now() {
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    apply_clip();
}

void SdlRenderDevice::apply_clip() {
    // An empty clip is not handed to SDL (which reads a 0 x 0 rectangle as no clip at all): draws
    // are skipped while it is in force.
    if (m_clips.empty())
        SDL_RenderSetClipRect(m_renderer, nullptr);
    else if (m_clips.back().w > 0 && m_clips.back().h > 0)
        SDL_RenderSetClipRect(m_renderer, &m_clips.back());
}

void SdlRenderDevice::ensure_cleared() {
    if (!m_clear_pending)
        return;
    m_clear_pending = false;
    Tint c = to_tint(m_clear);
    if (m_canvas) {
        // SDL fills large areas with non-temporal stores, which push the 8 MB canvas out of the
        // cache just before every sprite blend reads it back; an ordinary fill keeps it there
        // and makes the whole frame about a third cheaper. The pixels are the same.
        SDL_RenderFlush(m_renderer);
        Uint32 v = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        std::fill_n(static_cast<Uint32*>(m_canvas->pixels), static_cast<std::size_t>(W) * H, v);
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderDevice::end_frame() {
    assert(m_in_frame && "RenderDevice::end_frame: no frame has begun");
    assert(m_list.open_clips() == 0 && "RenderDevice::end_frame: a push_clip was not popped");
    if (!m_in_frame)
        return;
    int out_w = 0, out_h = 0;
    if (m_window)
        SDL_GetRendererOutputSize(m_renderer, &out_w, &out_h);
    bool disturbed = m_window_disturbed.exchange(false);
    if (m_reuse_frames && m_shown_reusable && !disturbed && m_pixels_version == m_shown_pixels_version &&
        out_w == m_shown_width && out_h == m_shown_height && m_list == m_shown) {
        // The same frame again: what is on screen (or in the canvas) already shows it.
        m_in_frame = false;
        ++m_finished;
        ++m_frames_reused;
        return;
    }

    ++m_frame;
    m_texts->set_frame(m_frame);
    m_clear = m_list.clear_colour();
    // The clear waits for the first draw: a background that covers the canvas makes it redundant.
    m_clear_pending = true;
    m_drew_inexact = false;
    if (m_target)
        SDL_SetRenderTarget(m_renderer, m_target);
    if (!m_clips.empty()) {
        m_clips.clear();
        apply_clip();
    }
    draw_list();
    if (!m_clips.empty()) {
        m_clips.clear();
        apply_clip();
    }
    ensure_cleared();
    if (m_target) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
        Letterbox box = Letterbox::fit(static_cast<float>(ow), static_cast<float>(oh), W, H);
        SDL_Rect dst;
        box.pixel_rect(dst.x, dst.y, dst.w, dst.h);
        if (dst.w > 0 && dst.h > 0)
            SDL_RenderCopy(m_renderer, m_target, nullptr, &dst);
        SDL_RenderPresent(m_renderer);
    } else {
        SDL_RenderFlush(m_renderer);
    }
    m_in_frame = false;
    ++m_finished;
    std::swap(m_shown, m_list);
    m_shown_reusable = !m_drew_inexact;
    m_shown_pixels_version = m_pixels_version;
    m_shown_width = out_w;
    m_shown_height = out_h;
    // Counted in frames drawn: a picture on screen through a run of reused frames stays.
    if (m_frame % 60 == 0)
        trim_pictures();
    // Stretched parts not drawn in this frame go: a size animation makes a new one every frame.
    std::erase_if(m_stretched, [&](const Stretched& st) { return st.last_used < m_frame; });
    // Cut parts stay a second after their last draw: a blinking sprite is not cut again each time.
    if (m_frame % 60 == 0 && m_frame > 60)
        std::erase_if(m_cuts, [&](const Cut& c) { return c.last_used < m_frame - 60; });
}

void SdlRenderDevice::draw_list() {
    // Whatever lies under the last opaque picture over the whole canvas (drawn with no clip in
    // force) is never seen: the frame is drawn from there.
    std::size_t start = 0;
    for (std::size_t i = m_list.size(); i-- > 0;) {
        const DrawList::Entry& e = m_list.entry(i);
        if (e.kind == DrawList::Kind::Image && m_list.clip_depth(i) == 0 && opaque_cover(m_list.image(e))) {
            start = i;
            break;
        }
    }
    for (std::size_t i = 0; i < start; ++i)
        if (m_list.entry(i).kind == DrawList::Kind::Image || m_list.entry(i).kind == DrawList::Kind::Text)
            ++m_hidden_draws;
    for (std::size_t i = start; i < m_list.size(); ++i) {
        const DrawList::Entry& e = m_list.entry(i);
        switch (e.kind) {
        case DrawList::Kind::Image:
            draw_image_now(m_list.image(e));
            break;
        case DrawList::Kind::Text:
            draw_text_now(m_list.text(e));
            break;
        case DrawList::Kind::PushClip:
            push_clip_now(m_list.clip(e).world, m_list.clip(e).local_rect);
            break;
        case DrawList::Kind::PopClip:
            pop_clip_now();
            break;
        case DrawList::Kind::Line: {
            const DrawList::Line& l = m_list.line(e);
            draw_line_now(l.a, l.b, l.color);
            break;
        }
        }
    }
}

bool SdlRenderDevice::opaque_cover(const ImageDraw& d) {
    // Only the plainest case: one opaque colour, or a whole picture at its exact size whose every
    // pixel is opaque, untinted in alpha, over the whole canvas.
    if (to_tint(d.color).a != 255 || d.mode != ImageDrawMode::Simple || d.uv_scale != Vec2{1, 1} ||
        d.uv_offset != Vec2{0, 0} || d.local_rect.width <= 0 || d.local_rect.height <= 0)
        return false;
    Placement at = Placement::of(d.world, d.local_rect);
    if (!at.covers_canvas())
        return false;
    if (!d.texture)
        return true;
    auto* texture = const_cast<SdlTexture*>(static_cast<const SdlTexture*>(d.texture));
    if (texture->owner() != this || texture->editable())
        return false;
    if (texture->packed()) {
        const PackedPart* part = texture->part_for(at.w, at.h);
        if (!part)
            return false;
        if (part->fill)
            return part->fill->a == 255;
        if (!part->opaque || part->rect.w != at.w || part->rect.h != at.h)
            return false;
        RasterOptions options = m_raster_options;
        options.readable = m_canvas != nullptr;
        return part->page->raster(m_renderer, m_raster_options.direct_blit ? m_canvas.get() : nullptr, options,
                                  m_frame) != nullptr;
    }
    SdlTexture::Found found =
        texture->raster(m_renderer, RasterKey{at.w, at.h, 0, 0, 0, 0}, m_frame, m_raster_options, m_raster_stats);
    return found.raster && found.exact && found.raster->opaque();
}

void SdlRenderDevice::trim_pictures() {
    std::size_t held = m_texts->bytes() + m_upright.bytes();
    if (m_frame > kRasterIdleFrames) {
        for (auto& [path, texture] : m_textures)
            texture->trim(m_frame - kRasterIdleFrames);
        for (auto& texture : m_pixel_textures)
            texture->trim(m_frame - kRasterIdleFrames);
        m_upright.trim(m_frame - kRasterIdleFrames);
    }
    // The menu and the current game draw every frame and keep their pages; a closed pop-up's go.
    if (m_frame > kPageIdleFrames)
        for (auto& [file, page] : m_pages)
            if (page->resident() && page->last_used() < m_frame - kPageIdleFrames)
                page->release();
    if (m_frame > kTextIdleFrames)
        m_texts->trim(m_frame - kTextIdleFrames);
    if (m_frame % 120 == 0)
        m_fonts->trim();
#if defined(__GLIBC__)
    // Text pictures are small blocks from the heap, which glibc keeps once freed when others
    // still sit above them: a closed pop-up's labels left megabytes of it unused.
    if (held > m_texts->bytes() + m_upright.bytes() + (1u << 20))
        malloc_trim(0);
#endif
}

// --- debug lines ---

void SdlRenderDevice::draw_line_now(Vec2 a, Vec2 b, Color color) {
    ensure_cleared();
    Tint t = to_tint(color);
    SDL_SetRenderDrawBlendMode(m_renderer, t.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, t.r, t.g, t.b, t.a);
    SDL_RenderDrawLineF(m_renderer, a.x, static_cast<float>(H) - a.y, b.x, static_cast<float>(H) - b.y);
}

// --- images ---

void SdlRenderDevice::draw_pieces(const Placement& at, SdlRaster* raster, bool exact, int src_w, int src_h,
                                  const Piece* pieces, std::size_t count, Tint tint) {
    // Piece sources refer to the exact-size picture (src_w x src_h); a stand-in raster of another
    // size (mid-animation) is sampled proportionally.
    if (at.aligned) {
        for (std::size_t i = 0; i < count; ++i) {
            const Piece& p = pieces[i];
            if (exact) {
                raster->copy(target(), SDL_Rect{p.sx, p.sy, p.sw, p.sh}, at.x + p.dx, at.y + p.dy, tint);
            } else {
                float fx = static_cast<float>(raster->width()) / static_cast<float>(src_w);
                float fy = static_cast<float>(raster->height()) / static_cast<float>(src_h);
                SDL_Rect src{iround(p.sx * fx), iround(p.sy * fy), std::max(1, iround(p.sw * fx)),
                             std::max(1, iround(p.sh * fy))};
                raster->copy_scaled(m_renderer, src, SDL_Rect{at.x + p.dx, at.y + p.dy, p.sw, p.sh}, tint);
            }
        }
        return;
    }
    m_vertices.clear();
    m_indices.clear();
    SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    float iw = 1.0f / static_cast<float>(src_w), ih = 1.0f / static_cast<float>(src_h);
    for (std::size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        int base = static_cast<int>(m_vertices.size());
        float u0 = uv(p.sx * iw), v0 = uv(p.sy * ih), u1 = uv((p.sx + p.sw) * iw), v1 = uv((p.sy + p.sh) * ih);
        auto dx = static_cast<float>(p.dx), dy = static_cast<float>(p.dy);
        auto dx1 = static_cast<float>(p.dx + p.sw), dy1 = static_cast<float>(p.dy + p.sh);
        m_vertices.push_back({at.point(dx, dy), color, {u0, v0}});
        m_vertices.push_back({at.point(dx1, dy), color, {u1, v0}});
        m_vertices.push_back({at.point(dx1, dy1), color, {u1, v1}});
        m_vertices.push_back({at.point(dx, dy1), color, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3})
            m_indices.push_back(base + k);
    }
    raster->prepare_geometry();
    geometry(raster->texture());
}

namespace {

// SDL 2.26's software triangle filler overflows its fixed-point sums on large triangles (a turned
// picture of about 815 x 815 pixels crashes inside SDL). Triangles above this area are split at
// their edge midpoints until they are small enough; the pieces cover exactly the same pixels.
constexpr float kMaxTriangleArea = 128.0f * 128.0f;

float triangle_area(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
           0.5f;
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    SDL_Vertex m = a;
    m.position = {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
    m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
    return m;
}

void split_triangle(std::vector<SDL_Vertex>& out, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                    int depth) {
    if (depth >= 8 || triangle_area(a, b, c) <= kMaxTriangleArea) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        return;
    }
    SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    split_triangle(out, a, ab, ca, depth + 1);
    split_triangle(out, ab, b, bc, depth + 1);
    split_triangle(out, ca, bc, c, depth + 1);
    split_triangle(out, ab, bc, ca, depth + 1);
}

} // namespace

void SdlRenderDevice::geometry(SDL_Texture* texture) {
    bool large = false;
    for (std::size_t i = 0; i + 2 < m_indices.size() && !large; i += 3)
        large = triangle_area(m_vertices[static_cast<std::size_t>(m_indices[i])],
                              m_vertices[static_cast<std::size_t>(m_indices[i + 1])],
                              m_vertices[static_cast<std::size_t>(m_indices[i + 2])]) > kMaxTriangleArea;
    if (large) {
        m_split.clear();
        for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3)
            split_triangle(m_split, m_vertices[static_cast<std::size_t>(m_indices[i])],
                           m_vertices[static_cast<std::size_t>(m_indices[i + 1])],
                           m_vertices[static_cast<std::size_t>(m_indices[i + 2])], 0);
        if (SDL_RenderGeometry(m_renderer, texture, m_split.data(), static_cast<int>(m_split.size()), nullptr, 0) != 0)
            warn_once("geometry", std::string("render device: a turned or radial shape was not drawn (") +
                                      SDL_GetError() + ")");
        return;
    }
    if (SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                           m_indices.data(), static_cast<int>(m_indices.size())) != 0)
        warn_once("geometry", std::string("render device: a turned or radial shape was not drawn (") +
                                  SDL_GetError() + ")");
}

void SdlRenderDevice::draw_plain(const Placement& at, const ImageDraw& d, Tint tint) {
    // The visible part of the rectangle in picture pixels.
    auto [x, y, w, h] = at.filled_part(d);
    if (w <= 0 || h <= 0)
        return;
    if (at.aligned && m_canvas && m_canvas_fills) {
        // The renderer blends a translucent fill one channel of one pixel at a time: a pop-up's
        // full-screen veil cost milliseconds. The same pixels, four at a time.
        SDL_RenderFlush(m_renderer);
        PixelBox box = clip_box();
        box.x0 = std::max(box.x0, at.x + x);
        box.y0 = std::max(box.y0, at.y + y);
        box.x1 = std::min(box.x1, at.x + x + w);
        box.y1 = std::min(box.y1, at.y + y + h);
        blend_fill({static_cast<std::uint32_t*>(m_canvas->pixels), W, H, m_canvas->pitch / 4}, box,
                   {tint.r, tint.g, tint.b, tint.a});
        return;
    }
    if (at.aligned) {
        SDL_SetRenderDrawBlendMode(m_renderer, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, tint.a);
        SDL_Rect r{at.x + x, at.y + y, w, h};
        SDL_RenderFillRect(m_renderer, &r);
        return;
    }
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    auto fx1 = static_cast<float>(x + w), fy1 = static_cast<float>(y + h);
    SDL_Vertex v[4] = {{at.point(fx, fy), c, {0, 0}},
                       {at.point(fx1, fy), c, {0, 0}},
                       {at.point(fx1, fy1), c, {0, 0}},
                       {at.point(fx, fy1), c, {0, 0}}};
    m_vertices.assign(v, v + 4);
    m_indices.assign({0, 1, 2, 0, 2, 3});
    geometry(nullptr);
}

void SdlRenderDevice::draw_radial(const Placement& at, SdlRaster* raster, const ImageDraw& d, Tint tint) {
    // A pie from twelve o'clock, clockwise (or counter-clockwise when the origin is the end),
    // cut out of the rectangle: a fan from the centre through the rectangle's edge, with a
    // vertex at every corner the sweep passes so the edges stay straight.
    float f = std::clamp(d.fill_amount, 0.0f, 1.0f);
    if (f <= 0)
        return;
    const float pi = 3.14159265358979f;
    float hw = at.w * 0.5f, hh = at.h * 0.5f;
    float sweep = f * 2 * pi;
    float mirror = d.fill_origin_start ? 1.0f : -1.0f;
    auto edge = [&](float angle) {
        float dx = std::sin(angle) * mirror, dy = -std::cos(angle);
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        return std::pair<float, float>{hw + dx * t, hh + dy * t};
    };
    float corner = std::atan2(hw, hh);
    float angles[6];
    int n = 0;
    angles[n++] = 0;
    for (float c : {corner, pi - corner, pi + corner, 2 * pi - corner})
        if (c < sweep)
            angles[n++] = c;
    angles[n++] = sweep;

    m_vertices.clear();
    m_indices.clear();
    SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    float iw = 1.0f / static_cast<float>(at.w), ih = 1.0f / static_cast<float>(at.h);
    m_vertices.push_back({at.point(hw, hh), color, {0.5f, 0.5f}});
    for (int i = 0; i < n; ++i) {
        auto [px, py] = edge(angles[i]);
        m_vertices.push_back({at.point(px, py), color, {uv(px * iw), uv(py * ih)}});
        if (i > 0)
            for (int k : {0, i, i + 1})
                m_indices.push_back(k);
    }
    SDL_Texture* texture = nullptr;
    if (raster) {
        raster->prepare_geometry();
        texture = raster->texture();
    }
    geometry(texture);
}

void SdlRenderDevice::draw_image_now(const ImageDraw& d) {
    Tint tint = to_tint(d.color);
    const Rect& r = d.local_rect;
    if (tint.a == 0 || r.width <= 0 || r.height <= 0)
        return;
    Placement at = Placement::of(d.world, r);
    if (at.w <= 0 || at.h <= 0 || !visible(at))
        return;

    bool filled = d.mode == ImageDrawMode::FilledHorizontal || d.mode == ImageDrawMode::FilledVertical ||
                  d.mode == ImageDrawMode::FilledRadial;
    if (!d.texture) {
        if (m_clear_pending && m_clips.empty() && at.covers_canvas() && tint.a == 255 && !filled) {
            // A backdrop of one colour is the clear in that colour, and waits as the clear does:
            // the game's background picture usually covers it at once.
            m_clear = Color{d.color.r, d.color.g, d.color.b, 1};
            return;
        }
        ensure_cleared();
        if (d.mode == ImageDrawMode::FilledRadial && d.fill_amount < 1)
            draw_radial(at, nullptr, d, tint);
        else
            draw_plain(at, d, tint);
        return;
    }

    auto* texture = const_cast<SdlTexture*>(static_cast<const SdlTexture*>(d.texture));
    assert(texture->owner() == this && "RenderDevice::draw_image: the texture comes from another device");
    if (texture->owner() != this)
        return;
    if (texture->packed()) {
        if (draw_packed(at, d, *texture, tint))
            return;
        // The picture's own file draws what the pages cannot.
        texture = const_cast<SdlTexture*>(static_cast<const SdlTexture*>(load_texture(texture->source())));
        if (!texture)
            return;
    }

    RasterKey key{at.w, at.h, 0, 0, 0, 0};
    Piece single{0, 0, at.w, at.h, 0, 0};
    const Piece* pieces = &single;
    std::size_t count = 1;
    bool tiled = d.uv_scale != Vec2{1, 1} || d.uv_offset != Vec2{0, 0};

    if (d.mode == ImageDrawMode::Sliced && d.slice_border > 0) {
        float sx = at.w / r.width, sy = at.h / r.height; // pixels per local unit
        Vec2 natural = texture->natural_size();
        key.border_x = std::max(1, iround(d.slice_border * sx));
        key.border_y = std::max(1, iround(d.slice_border * sy));
        key.base_width = std::max(1, iround(natural.x * sx));
        key.base_height = std::max(1, iround(natural.y * sy));
    } else if (d.mode == ImageDrawMode::FilledHorizontal || d.mode == ImageDrawMode::FilledVertical) {
        float f = std::clamp(d.fill_amount, 0.0f, 1.0f);
        if (d.mode == ImageDrawMode::FilledHorizontal) {
            single.sw = iround(at.w * f);
            if (!d.fill_origin_start)
                single.sx = single.dx = at.w - single.sw;
        } else {
            single.sh = iround(at.h * f);
            if (d.fill_origin_start)
                single.sy = single.dy = at.h - single.sh;
        }
        if (single.sw <= 0 || single.sh <= 0)
            return;
    } else if (tiled && d.mode == ImageDrawMode::Simple) {
        float us = std::fabs(d.uv_scale.x), vs = std::fabs(d.uv_scale.y);
        if (us < 1e-4f || vs < 1e-4f)
            return;
        // One repeat of the texture in pixels; the strip is cut where the repeats meet.
        int tw = std::max(1, iround(at.w / us)), th = std::max(1, iround(at.h / vs));
        std::size_t expected = static_cast<std::size_t>(at.w / tw + 2) * static_cast<std::size_t>(at.h / th + 2);
        if (expected > kMaxTilePieces) {
            warn_once("tiles:" + texture->source(),
                      fmt::format("texture '{}' drawn repeated {} x {} times; too many pieces, not drawn",
                                  texture->source(), us, vs));
            return;
        }
        key.width = tw;
        key.height = th;
        float u = d.uv_offset.x - std::floor(d.uv_offset.x);
        float v_top = d.uv_offset.y + vs;
        float v = v_top - std::floor(v_top);
        int sx0 = std::min(tw - 1, static_cast<int>(std::floor(u * tw)));
        int sy0 = static_cast<int>(std::floor((1 - v) * th)) % th;
        m_pieces.clear();
        for (int dy = 0, sy = sy0; dy < at.h; sy = 0) {
            int rows = std::min(th - sy, at.h - dy);
            for (int dx = 0, sx = sx0; dx < at.w; sx = 0) {
                int cols = std::min(tw - sx, at.w - dx);
                m_pieces.push_back({sx, sy, cols, rows, dx, dy});
                dx += cols;
            }
            dy += rows;
        }
        pieces = m_pieces.data();
        count = m_pieces.size();
    }

    SdlTexture::Found found = texture->raster(m_renderer, key, m_frame, m_raster_options, m_raster_stats);
    if (!found.raster)
        return;
    if (!found.exact)
        m_drew_inexact = true; // the exact size comes in a later frame
    if (m_clear_pending && m_clips.empty() && at.covers_canvas() && tint.a == 255 && found.exact && count == 1 &&
        single.sw == at.w && single.sh == at.h && d.mode != ImageDrawMode::FilledRadial && found.raster->opaque())
        m_clear_pending = false;
    ensure_cleared();

    if (d.mode == ImageDrawMode::FilledRadial && d.fill_amount < 1) {
        draw_radial(at, found.raster, d, tint);
        return;
    }
    if ((!at.aligned || !tint.none()) && found.exact && draw_on_canvas(at, *texture, key, pieces, count, tint))
        return;
    draw_pieces(at, found.raster, found.exact, key.width, key.height, pieces, count, tint);
}

// --- packed pictures ---

bool SdlRenderDevice::draw_packed(const Placement& at, const ImageDraw& d, const SdlTexture& texture, Tint tint) {
    const Rect& r = d.local_rect;
    bool sliced = d.mode == ImageDrawMode::Sliced && d.slice_border > 0;
    bool tiled = d.uv_scale != Vec2{1, 1} || d.uv_offset != Vec2{0, 0};
    bool radial = d.mode == ImageDrawMode::FilledRadial && d.fill_amount < 1;
    bool partial = d.mode == ImageDrawMode::FilledHorizontal || d.mode == ImageDrawMode::FilledVertical;

    // A sliced picture is cut from the picture at its natural size in pixels.
    int want_w = at.w, want_h = at.h;
    if (sliced) {
        Vec2 natural = texture.natural_size();
        want_w = std::max(1, iround(natural.x * at.w / r.width));
        want_h = std::max(1, iround(natural.y * at.h / r.height));
    }
    const PackedPart* part = texture.part_for(want_w, want_h);
    if (!part)
        return false;

    if (part->fill) {
        // A picture of one colour (a dimming mask) is a filled rectangle: no pixels to read.
        Tint c{static_cast<Uint8>(part->fill->r * tint.r / 255), static_cast<Uint8>(part->fill->g * tint.g / 255),
               static_cast<Uint8>(part->fill->b * tint.b / 255), static_cast<Uint8>(part->fill->a * tint.a / 255)};
        if (c.a == 0)
            return true;
        if (m_clear_pending && m_clips.empty() && at.covers_canvas() && c.a == 255 && !partial && !radial) {
            // A backdrop of one colour is the clear in that colour, as for a plain rectangle.
            m_clear = Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
            return true;
        }
        ensure_cleared();
        if (radial)
            draw_radial(at, nullptr, d, c);
        else
            draw_plain(at, d, c);
        return true;
    }
    if (radial || (tiled && (!at.aligned || d.mode != ImageDrawMode::Simple)) || (sliced && !at.aligned))
        return false;

    RasterOptions options = m_raster_options;
    options.readable = m_canvas != nullptr; // for the canvas' own blends
    SdlRaster* page = part->page->raster(m_renderer, m_raster_options.direct_blit ? m_canvas.get() : nullptr, options,
                                         m_frame);
    if (!page)
        return false;
    const SDL_Rect& src = part->rect;
    bool exact = src.w == at.w && src.h == at.h;
    if (m_clear_pending && m_clips.empty() && at.covers_canvas() && tint.a == 255 && exact && part->opaque &&
        d.mode == ImageDrawMode::Simple && !tiled)
        m_clear_pending = false;
    ensure_cleared();

    if (sliced) {
        draw_packed_sliced(at, d, page, *part, tint);
        return true;
    }
    if (tiled) {
        draw_packed_tiled(at, d, page, *part, tint);
        return true;
    }

    // The visible part of the picture, in pixels of the drawn rectangle.
    auto [x, y, w, h] = at.filled_part(d);
    if (w <= 0 || h <= 0)
        return true;
    float fx = static_cast<float>(src.w) / static_cast<float>(at.w);
    float fy = static_cast<float>(src.h) / static_cast<float>(at.h);

    if (!at.aligned && exact && blend_page_part(at, page, SDL_Rect{src.x + x, src.y + y, w, h}, x, y, tint))
        return true;
    if (!at.aligned) {
        // Turned or mirrored: one quad textured with the picture's part of the page.
        float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
        float u0 = (src.x + x * fx) / pw, u1 = (src.x + (x + w) * fx) / pw;
        float v0 = (src.y + y * fy) / ph, v1 = (src.y + (y + h) * fy) / ph;
        SDL_Color c{tint.r, tint.g, tint.b, tint.a};
        auto px0 = static_cast<float>(x), py0 = static_cast<float>(y);
        auto px1 = static_cast<float>(x + w), py1 = static_cast<float>(y + h);
        SDL_Vertex v[4] = {{at.point(px0, py0), c, {u0, v0}},
                           {at.point(px1, py0), c, {u1, v0}},
                           {at.point(px1, py1), c, {u1, v1}},
                           {at.point(px0, py1), c, {u0, v1}}};
        m_vertices.assign(v, v + 4);
        m_indices.assign({0, 1, 2, 0, 2, 3});
        page->prepare_geometry();
        geometry(page->texture());
        return true;
    }
    if (exact) {
        copy_page_part(at, part->page, page, SDL_Rect{src.x + x, src.y + y, w, h}, x, y, tint, part->opaque);
        return true;
    }
    SDL_Rect from{src.x + iround(x * fx), src.y + iround(y * fy), std::max(1, iround(w * fx)), std::max(1, iround(h * fy))};
    stretch_page_part(part->page, page, from, SDL_Rect{at.x + x, at.y + y, w, h}, tint, false);
    return true;
}

void SdlRenderDevice::copy_page_part(const Placement& at, const SdlPage* file, SdlRaster* page, const SDL_Rect& from,
                                     int dx, int dy, Tint tint, bool opaque) {
    // Untinted copies are fastest as they are (a direct blit, or a plain copy of an opaque part);
    // a tinted or faded one is blended onto the canvas rather than by the renderer's generic blitter.
    if (!tint.none() && blend_page_part(at, page, from, dx, dy, tint))
        return;
    if (tint.none() && !opaque && m_raster_options.direct_blit && m_canvas_blends && page->readable()) {
        if (SDL_Surface* part = cut(file, page, from)) {
            // Whatever the renderer still has queued was drawn before this and must land first.
            SDL_RenderFlush(m_renderer);
            SDL_SetClipRect(m_canvas.get(), m_clips.empty() ? nullptr : &m_clips.back());
            SDL_Rect dst{at.x + dx, at.y + dy, from.w, from.h};
            SDL_BlitSurface(part, nullptr, m_canvas.get(), &dst);
            return;
        }
    }
    page->copy_part(target(), from, at.x + dx, at.y + dy, tint, opaque);
}

bool SdlRenderDevice::blend_page_part(const Placement& at, SdlRaster* page, const SDL_Rect& from, int dx, int dy,
                                      Tint tint) {
    if (!m_canvas || !m_canvas_blends || !page->readable())
        return false;
    SDL_RenderFlush(m_renderer); // what the renderer still has queued lies underneath
    int stride = 0;
    const std::uint32_t* pixels = page->lock_pixels(stride);
    if (!pixels)
        return false;
    PicturePixels source{pixels, page->width(), page->height(), stride};
    CanvasPixels canvas{static_cast<std::uint32_t*>(m_canvas->pixels), W, H, m_canvas->pitch / 4};
    BlendTint blend_tint{tint.r, tint.g, tint.b, tint.a};
    if (at.aligned) {
        blend_copy(source, from.x, from.y, from.w, from.h, at.x + dx, at.y + dy, canvas, clip_box(), blend_tint);
    } else {
        // The page's top-left pixel lands where the part's source, placed at (dx, dy) of the
        // picture, puts it.
        SDL_FPoint o = at.point(0, 0), px = at.point(1, 0), py = at.point(0, 1);
        SDL_FPoint origin = at.point(static_cast<float>(dx - from.x), static_cast<float>(dy - from.y));
        blend_turned(source, from.x, from.y, from.w, from.h,
                     {{origin.x, origin.y}, {px.x - o.x, px.y - o.y}, {py.x - o.x, py.y - o.y}}, canvas, clip_box(),
                     blend_tint);
    }
    page->unlock_pixels();
    return true;
}

SDL_Surface* SdlRenderDevice::cut(const SdlPage* file, SdlRaster* page, const SDL_Rect& from) {
    for (Cut& c : m_cuts)
        if (c.file == file && c.from.x == from.x && c.from.y == from.y && c.from.w == from.w && c.from.h == from.h) {
            c.last_used = m_frame;
            return c.pixels.get();
        }
    int stride = 0;
    const std::uint32_t* pixels = page->lock_pixels(stride);
    if (!pixels)
        return nullptr;
    SurfacePtr out = make_picture(from.w, from.h);
    if (out)
        for (int y = 0; y < from.h; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + y * out->pitch,
                        pixels + static_cast<std::ptrdiff_t>(from.y + y) * stride + from.x,
                        static_cast<std::size_t>(from.w) * 4);
    page->unlock_pixels();
    if (!out)
        return nullptr;
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(out.get(), 1); // encoded on its first blit
    m_cuts.push_back(Cut{file, from, m_frame, std::move(out)});
    return m_cuts.back().pixels.get();
}

const SdlRenderDevice::Stretched* SdlRenderDevice::stretched(const SdlPage* file, SdlRaster* page,
                                                             const SDL_Rect& from, int w, int h, bool nearest) {
    for (Stretched& s : m_stretched)
        if (s.file == file && s.nearest == nearest && s.pixels->w == w && s.pixels->h == h && s.from.x == from.x &&
            s.from.y == from.y && s.from.w == from.w && s.from.h == from.h) {
            s.last_used = m_frame;
            return &s;
        }
    int stride = 0;
    const std::uint32_t* pixels = page->lock_pixels(stride);
    if (!pixels)
        return nullptr;
    SurfacePtr out = make_picture(w, h);
    bool ok = out != nullptr;
    if (ok && nearest) {
        // The renderer's nearest sampling: 16.16 fixed-point steps from the middle of the first one.
        auto* dst = static_cast<std::uint32_t*>(out->pixels);
        int out_stride = out->pitch / 4;
        auto incx = static_cast<std::uint32_t>((static_cast<std::uint64_t>(from.w) << 16) / static_cast<std::uint64_t>(w));
        auto incy = static_cast<std::uint32_t>((static_cast<std::uint64_t>(from.h) << 16) / static_cast<std::uint64_t>(h));
        std::uint32_t posy = incy / 2;
        for (int y = 0; y < h; ++y, posy += incy) {
            const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(from.y + static_cast<int>(posy >> 16)) * stride + from.x;
            std::uint32_t* to = dst + static_cast<std::ptrdiff_t>(y) * out_stride;
            std::uint32_t posx = incx / 2;
            for (int x = 0; x < w; ++x, posx += incx)
                to[x] = row[posx >> 16];
        }
    } else if (ok) {
        // The renderer's filtered scaling is this same call into a picture of the drawn size.
        SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), page->width(),
                                                           page->height(), 32, stride * 4, kPictureFormat));
        SDL_Rect part = from;
        ok = view && SDL_SoftStretchLinear(view.get(), &part, out.get(), nullptr) == 0;
    }
    page->unlock_pixels();
    if (!ok)
        return nullptr;
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w && opaque; ++x)
            opaque = (row[x] >> 24) == 0xFF;
    }
    m_stretched.push_back(Stretched{file, from, nearest, opaque, m_frame, std::move(out)});
    return &m_stretched.back();
}

void SdlRenderDevice::stretch_page_part(const SdlPage* file, SdlRaster* page, const SDL_Rect& from,
                                        const SDL_Rect& to, Tint tint, bool nearest) {
    // Only a copy the clip leaves whole: the renderer cuts a clipped scaled copy from a source
    // rectangle of its own rounding.
    PixelBox clip = clip_box();
    bool whole = to.x >= clip.x0 && to.y >= clip.y0 && to.x + to.w <= clip.x1 && to.y + to.h <= clip.y1;
    const Stretched* found = nullptr;
    if (m_canvas && m_canvas_blends && page->readable() && whole && from.w <= 0xFFFF && from.h <= 0xFFFF) {
        SDL_RenderFlush(m_renderer); // what the renderer still has queued lies underneath
        found = stretched(file, page, from, to.w, to.h, nearest);
    }
    if (!found) {
        page->copy_scaled(m_renderer, from, to, tint, nearest);
        return;
    }
    const SDL_Surface* picture = found->pixels.get();
    if (nearest && found->opaque && tint.none()) {
        // The blend of an opaque pixel at full alpha is the pixel itself (a sliced panel's middle).
        for (int y = 0; y < to.h; ++y)
            std::memcpy(static_cast<Uint8*>(m_canvas->pixels) + (to.y + y) * m_canvas->pitch + to.x * 4,
                        static_cast<const Uint8*>(picture->pixels) + y * picture->pitch,
                        static_cast<std::size_t>(to.w) * 4);
        return;
    }
    if (!nearest && tint.none()) {
        // The renderer blends its filtered copy as a plain picture: the same blit.
        SDL_Rect dst = to;
        SDL_SetClipRect(m_canvas.get(), nullptr);
        SDL_BlitSurface(const_cast<SDL_Surface*>(picture), nullptr, m_canvas.get(), &dst);
        return;
    }
    PicturePixels source{static_cast<const std::uint32_t*>(picture->pixels), picture->w, picture->h, picture->pitch / 4};
    CanvasPixels canvas{static_cast<std::uint32_t*>(m_canvas->pixels), W, H, m_canvas->pitch / 4};
    blend_copy(source, 0, 0, picture->w, picture->h, to.x, to.y, canvas, clip, {tint.r, tint.g, tint.b, tint.a});
}

void SdlRenderDevice::draw_packed_sliced(const Placement& at, const ImageDraw& d, SdlRaster* page,
                                         const PackedPart& part, Tint tint) {
    // Corners copied, edges stretched along their length, the middle both ways; as the sliced
    // rasters of SVG files are cut, only straight from the page.
    const SDL_Rect& src = part.rect;
    const Rect& r = d.local_rect;
    float sx = at.w / r.width, sy = at.h / r.height; // pixels per local unit
    int src_bx = std::min(part.border, src.w / 2), src_by = std::min(part.border, src.h / 2);
    int bx = std::max(1, iround(d.slice_border * sx)), by = std::max(1, iround(d.slice_border * sy));
    int dst_bx = std::min(bx, at.w / 2), dst_by = std::min(by, at.h / 2);
    const int xs[4] = {0, src_bx, src.w - src_bx, src.w};
    const int ys[4] = {0, src_by, src.h - src_by, src.h};
    const int xd[4] = {0, dst_bx, at.w - dst_bx, at.w};
    const int yd[4] = {0, dst_by, at.h - dst_by, at.h};
    // Borders that meet in the middle (a pill) leave no middle to stretch: the row or column
    // where they meet stands in for it.
    auto span = [](const int (&edges)[4], int index, int size) {
        int from = edges[index], length = edges[index + 1] - edges[index];
        if (index == 1 && length <= 0) {
            from = std::clamp(edges[1] - 1, 0, std::max(0, size - 1));
            length = size > 0 ? 1 : 0;
        }
        return std::pair{from, length};
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            auto [x, w] = span(xs, i, src.w);
            auto [y, h] = span(ys, j, src.h);
            SDL_Rect to{at.x + xd[i], at.y + yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]};
            if (w <= 0 || h <= 0 || to.w <= 0 || to.h <= 0)
                continue;
            SDL_Rect from{src.x + x, src.y + y, w, h};
            if (from.w == to.w && from.h == to.h)
                copy_page_part(at, part.page, page, from, xd[i], yd[j], tint, part.opaque);
            else
                // Edges and the middle are alike along what is stretched; corners are only
                // scaled during a size animation and are filtered then.
                stretch_page_part(part.page, page, from, to, tint, i == 1 || j == 1);
        }
    }
}

void SdlRenderDevice::draw_packed_tiled(const Placement& at, const ImageDraw& d, SdlRaster* page,
                                        const PackedPart& part, Tint tint) {
    float us = std::fabs(d.uv_scale.x), vs = std::fabs(d.uv_scale.y);
    if (us < 1e-4f || vs < 1e-4f)
        return;
    // One repeat of the picture in pixels; the strip is cut where the repeats meet.
    int tw = std::max(1, iround(at.w / us)), th = std::max(1, iround(at.h / vs));
    std::size_t expected = static_cast<std::size_t>(at.w / tw + 2) * static_cast<std::size_t>(at.h / th + 2);
    if (expected > kMaxTilePieces) {
        warn_once("tiles:" + part.page->file(), fmt::format("a packed picture drawn repeated {} x {} times; too many "
                                                            "pieces, not drawn",
                                                            us, vs));
        return;
    }
    const SDL_Rect& src = part.rect;
    float fx = static_cast<float>(src.w) / static_cast<float>(tw), fy = static_cast<float>(src.h) / static_cast<float>(th);
    bool exact = src.w == tw && src.h == th;
    float u = d.uv_offset.x - std::floor(d.uv_offset.x);
    float v_top = d.uv_offset.y + vs;
    float v = v_top - std::floor(v_top);
    int sx0 = std::min(tw - 1, static_cast<int>(std::floor(u * tw)));
    int sy0 = static_cast<int>(std::floor((1 - v) * th)) % th;
    for (int dy = 0, sy = sy0; dy < at.h; sy = 0) {
        int rows = std::min(th - sy, at.h - dy);
        for (int dx = 0, sx = sx0; dx < at.w; sx = 0) {
            int cols = std::min(tw - sx, at.w - dx);
            if (exact) {
                copy_page_part(at, part.page, page, SDL_Rect{src.x + sx, src.y + sy, cols, rows}, dx, dy, tint, part.opaque);
            } else {
                SDL_Rect from{src.x + iround(sx * fx), src.y + iround(sy * fy), std::max(1, iround(cols * fx)),
                              std::max(1, iround(rows * fy))};
                from.w = std::min(from.w, src.x + src.w - from.x);
                from.h = std::min(from.h, src.y + src.h - from.y);
                if (from.w > 0 && from.h > 0)
                    page->copy_scaled(m_renderer, from, SDL_Rect{at.x + dx, at.y + dy, cols, rows}, tint);
            }
            dx += cols;
        }
        dy += rows;
    }
}

PixelBox SdlRenderDevice::clip_box() const {
    if (m_clips.empty())
        return {0, 0, W, H};
    const SDL_Rect& c = m_clips.back();
    return {c.x, c.y, c.x + c.w, c.y + c.h};
}

bool SdlRenderDevice::draw_on_canvas(const Placement& at, const SdlTexture& texture, const RasterKey& key,
                                     const Piece* pieces, std::size_t count, Tint tint) {
    // Nine-sliced pictures are cut from another raster; editable ones change under the copy.
    if (!m_canvas || !m_canvas_blends || key.border_x > 0 || key.border_y > 0 || texture.editable() ||
        !SdlUprightPictures::fits(key.width, key.height))
        return false;
    const SDL_Surface* picture = m_upright.find(texture, key.width, key.height, m_frame);
    if (!picture)
        return false;
    SDL_RenderFlush(m_renderer); // what the renderer still has queued lies underneath
    SDL_FPoint o = at.point(0, 0), px = at.point(1, 0), py = at.point(0, 1);
    Vec2 ex{px.x - o.x, px.y - o.y}, ey{py.x - o.x, py.y - o.y};
    PicturePixels source{static_cast<const std::uint32_t*>(picture->pixels), picture->w, picture->h, picture->pitch / 4};
    CanvasPixels canvas{static_cast<std::uint32_t*>(m_canvas->pixels), W, H, m_canvas->pitch / 4};
    PixelBox clip = clip_box();
    BlendTint blend_tint{tint.r, tint.g, tint.b, tint.a};
    if (at.aligned) {
        for (std::size_t i = 0; i < count; ++i) {
            const Piece& p = pieces[i];
            blend_copy(source, p.sx, p.sy, p.sw, p.sh, at.x + p.dx, at.y + p.dy, canvas, clip, blend_tint);
        }
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        // The piece's source pixels land at (dx, dy) of the picture on the canvas.
        SDL_FPoint origin = at.point(static_cast<float>(p.dx - p.sx), static_cast<float>(p.dy - p.sy));
        blend_turned(source, p.sx, p.sy, p.sw, p.sh, {{origin.x, origin.y}, ex, ey}, canvas, clip, blend_tint);
    }
    return true;
}

// --- text ---

void SdlRenderDevice::draw_text_now(const TextDraw& d) {
    if (d.text.empty())
        return;
    Tint tint = to_tint(d.color);
    if (tint.a == 0)
        return;
    Affine m = Affine{1, 0, 0, -1, 0, static_cast<float>(H)} * d.world;
    float s = std::sqrt(std::fabs(m.determinant()));
    if (s < 1e-3f)
        return;
    int px = iround(d.font_size * s);
    if (px < 1)
        return;
    const Rect& r = d.local_rect;

    TextKeyView key;
    key.text = d.text;
    key.font = d.font;
    key.bold = d.bold;
    key.pixel_size = px;
    key.font_size = d.font_size;
    key.rgb = (Uint32{channel(d.color.r)} << 16) | (Uint32{channel(d.color.g)} << 8) | channel(d.color.b);
    key.wrap_width = d.wrap && r.width > 0 ? std::max(1, iround(r.width * s)) : 0;
    key.line_spacing = d.line_spacing;
    key.outline = d.outline > 0 ? std::max(1, iround(d.outline * s)) : 0;
    if (key.outline > 0) {
        // The outline's alpha arrives multiplied by the text's; the picture keeps the outline's
        // own, so a fading text does not render again every frame.
        float oa = d.color.a > 0 ? std::clamp(d.outline_color.a / d.color.a, 0.0f, 1.0f) : 0.0f;
        key.outline_rgba = (Uint32{channel(d.outline_color.r)} << 24) | (Uint32{channel(d.outline_color.g)} << 16) |
                           (Uint32{channel(d.outline_color.b)} << 8) | channel(oa);
    }
    int align = static_cast<int>(d.align);
    key.halign = align % 3;
    int valign = align / 3;

    const TextBlock* block = m_texts->block(m_renderer, key, m_raster_options);
    if (!block || !block->raster)
        return;

    // The glyph area (without outline) is what lines up with the rectangle.
    float o = block->outline / s;
    float iw = (block->width - 2 * block->outline) / s, ih = (block->height - 2 * block->outline) / s;
    float left = key.halign == 0 ? r.x : key.halign == 1 ? r.x + (r.width - iw) * 0.5f : r.x + r.width - iw;
    float top = valign == 0 ? r.y + r.height : valign == 1 ? r.y + (r.height + ih) * 0.5f : r.y + ih;
    Rect area{left - o, top + o - block->height / s, block->width / s, block->height / s};

    Placement at = Placement::of(d.world, area);
    at.w = block->width;
    at.h = block->height;
    if (at.aligned) {
        Vec2 corner = m.apply({area.x, area.y + area.height});
        at.x = iround(corner.x);
        at.y = iround(corner.y);
    }
    if (!visible(at))
        return;
    ensure_cleared();
    Piece whole{0, 0, block->width, block->height, 0, 0};
    bool uniform = std::fabs(std::fabs(m.a) - std::fabs(m.d)) <= 0.01f * s;
    if (at.aligned && !uniform) {
        // Squeezed text (a scale that differs along x and y) is drawn stretched.
        Placement exact = Placement::of(d.world, area);
        block->raster->copy_scaled(m_renderer, SDL_Rect{0, 0, block->width, block->height},
                                   SDL_Rect{exact.x, exact.y, exact.w, exact.h}, Tint{255, 255, 255, tint.a});
        return;
    }
    draw_pieces(at, block->raster.get(), true, block->width, block->height, &whole, 1, Tint{255, 255, 255, tint.a});
}

Vec2 SdlRenderDevice::measure_text(const TextDraw& d) {
    if (d.text.empty())
        return {0, 0};
    TextKeyView key;
    key.text = d.text;
    key.font = d.font;
    key.bold = d.bold;
    key.pixel_size = iround(d.font_size);
    key.font_size = d.font_size;
    key.wrap_width = d.wrap && d.local_rect.width > 0 ? std::max(1, iround(d.local_rect.width)) : 0;
    key.line_spacing = d.line_spacing;
    if (key.pixel_size < 1)
        return {0, 0};
    auto size = m_texts->measure(key);
    if (!size)
        return {0, 0};
    return {static_cast<float>(size->first), static_cast<float>(size->second)};
}

// --- reading the frame back ---

SDL_Surface* SdlRenderDevice::snapshot() {
    if (m_in_frame)
        warn_once("snapshot-in-frame",
                  "render device: the frame was read while being drawn; it shows the unfinished frame");
    if (m_canvas) {
        SDL_RenderFlush(m_renderer);
        return m_canvas.get();
    }
    if (!m_snapshot || m_snapshot_frame != m_finished || m_in_frame) {
        if (!m_snapshot)
            m_snapshot.reset(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, kPictureFormat));
        if (!m_snapshot)
            return nullptr;
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        SDL_SetRenderTarget(m_renderer, m_target);
        if (SDL_RenderReadPixels(m_renderer, nullptr, kPictureFormat, m_snapshot->pixels, m_snapshot->pitch) != 0)
            log_warning("render device: reading the canvas back failed ({})", SDL_GetError());
        SDL_SetRenderTarget(m_renderer, previous);
        m_snapshot_frame = m_finished;
    }
    return m_snapshot.get();
}

bool SdlRenderDevice::save_screenshot(const std::filesystem::path& png) {
    SDL_Surface* frame = snapshot();
    if (!frame) {
        log_error("screenshot '{}' not written: no canvas to read ({})", png.string(), SDL_GetError());
        return false;
    }
    // What the player sees has no transparency: the picture is saved without alpha.
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb || IMG_SavePNG(rgb.get(), png.string().c_str()) != 0) {
        log_error("screenshot '{}' not written ({})", png.string(), IMG_GetError());
        return false;
    }
    return true;
}

Color SdlRenderDevice::read_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) {
        log_warning("read_pixel({}, {}) lies outside the {} x {} canvas; reading nothing", x, y, W, H);
        return Color::clear();
    }
    SDL_Surface* frame = snapshot();
    if (!frame)
        return Color::clear();
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch)[x];
    return {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f, 1.0f};
}

Vec2 SdlRenderDevice::window_to_canvas(Vec2 window_pixel) const {
    if (!m_window)
        return {window_pixel.x, H - window_pixel.y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    return Letterbox::fit(static_cast<float>(ww), static_cast<float>(wh), W, H).window_to_canvas(window_pixel);
}

} // namespace engine
