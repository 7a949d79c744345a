// Showing a frame: the board's picture into the host's picture, the
// edition's overlay and the CONTROLS page's prompt icons, the upload into
// the streaming texture and the present in one of the four pixel modes with
// the CRT mask and the FPS counter; and the window's side of the settings.
#include <cstdio>

#include "edition/edition_frame.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup_sdl.h"
#include "runtime/host/host_window.h"
#include "runtime/host/pacing.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/host/settings.h"
#include "runtime/board/video.h"
#include "sound/sound_board.h"

// Each frame takes one path: show_frame composes host_picture from the board, the overlay and the
// prompt icons, upload_host_frame copies it into host_texture and notes the shown part in
// picture_rect, and present_frame draws and presents it. create_host_window has to come first;
// without a renderer or texture the drawing steps return without doing anything. The scaling
// target and the CRT mask are kept between frames and remade when their size changes. The window's
// side turns the settings into vsync, size and full screen, and picks the automatic wide kind from
// the screen's size.
SDL_Window* host_window;
SDL_Renderer* host_renderer;
SDL_Texture* host_texture;
SDL_AudioDeviceID audio_device;

// Returns null when the window, renderer and texture all exist, else a message in a static buffer
// that the next failure overwrites. What was opened before a failure stays in the globals. No
// frame may be wider than texture_width, since upload_host_frame writes each one into the
// texture's left part.
const char* create_host_window(const char* title, int width, int height, int texture_width)
{
    static char message[600];
    host_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    if (host_window) {
        // Drawing into textures is asked for because the smooth and CRT modes go through
        // scale_target; where no accelerated renderer offers it, the software one is tried.
        host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!host_renderer) host_renderer = SDL_CreateRenderer(host_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (host_renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(host_renderer, &info) == 0) log_printf("Renderer: %s\n", info.name);
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(host_window, &ww, &wh);
        SDL_GetRendererOutputSize(host_renderer, &ow, &oh);
        log_printf("Window: %dx%d, its picture %dx%d pixels\n", ww, wh, ow, oh);
        host_texture = SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         texture_width, host_frame_rows);
    }
    if (!host_window || !host_renderer || !host_texture) {
        std::snprintf(message, sizeof message, "The window cannot be opened: %s", SDL_GetError());
        return message;
    }
    SDL_SetTextureScaleMode(host_texture, SDL_ScaleModeNearest);
    return nullptr;
}

// The usable area of the window's display, less its borders (see
// window_scale_for_screen); false when there is none to fit.
static bool usable_window_area(SDL_Rect* area)
{
    if (headless_video_driver()) return false;
    // Before the window exists display 0 stands in, so a scale can be worked out for a window
    // still to be created.
    const int display = host_window ? SDL_GetWindowDisplayIndex(host_window) : 0;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, area) != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    // SDL places and sizes a window by its inside, so the borders come off the area: 1920 x 1040
    // at 0, 0 with a title bar of 30 and other borders of 1 becomes 1918 x 1009 at 1, 30.
    if (host_window && SDL_GetWindowBordersSize(host_window, &top, &left, &bottom, &right) == 0) {
        area->x += left;
        area->y += top;
        area->w -= left + right;
        area->h -= top + bottom;
    }
    return area->w > 0 && area->h > 0;
}

// With no usable area the wish is returned unchanged. A null asked_by keeps a reduced scale off
// the log.
int window_scale_for_screen(int wanted, int picture_width, const char* asked_by)
{
    SDL_Rect area;
    if (!usable_window_area(&area)) return wanted;
    const int scale = window_scale_to_fit(wanted, picture_width, area.w, area.h);
    if (scale < wanted && asked_by)
        log_printf("Window: %d times the picture, the largest that fits the screen's usable %dx%d (%s %d)\n", scale,
                   area.w, area.h, asked_by, wanted);
    return scale;
}

// The window moved back inside its screen's usable area where a change of
// size took it past an edge (as far as it fits).
static void keep_window_on_its_screen()
{
    SDL_Rect area;
    if (!usable_window_area(&area)) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(host_window, &x, &y);
    SDL_GetWindowSize(host_window, &w, &h);
    // The far edge is handled before the near one, so a window larger than the area ends at the
    // area's start, with its title bar in reach. In an area from 0 to 1000, a window of 600 at 700
    // moves to 400; one of 1200 at 50 first gives -200, then 0.
    const auto inside = [](int at, int size, int start, int length) {
        if (at + size > start + length) at = start + length - size;
        return at < start ? start : at;
    };
    const int to_x = inside(x, w, area.x, area.w);
    const int to_y = inside(y, h, area.y, area.h);
    if (to_x != x || to_y != y) SDL_SetWindowPosition(host_window, to_x, to_y);
}

// A failure returns quietly and leaves audio_device as it was; the caller is not told.
void open_audio_device()
{
    // A --fast run queues no sound, and the dummy driver plays none: its
    // device would only cost the start and the end (its thread is waited
    // for at the close).
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (host_options.fast_mode && driver && SDL_strcasecmp(driver, "dummy") == 0) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = static_cast<int>(sound_output_rate());
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = nullptr;
    SDL_AudioSpec obtained;
    // With no changes allowed, SDL converts to the hardware's format itself, so `obtained` need
    // not be looked at. The null callback means that the device plays what is queued to it, and it
    // opens paused until the call below.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return;
    audio_device = device;
    SDL_PauseAudioDevice(device, 0);
}
SDL_Surface* prompt_icons;
PictureRect picture_rect = {0, 0, 320, 224};

// The smooth and crt modes' render target, with the factor and source width
// it was made for; the CRT mask with its size.
static SDL_Texture* scale_target;
static int scale_target_factor = -1;
// -1 matches no real source width, so the first smooth draw creates the target.
static int scale_target_width = -1;
static SDL_Texture* mask_texture;
static int mask_width = -1;
static int mask_height = -1;

PromptBinding (*prompt_binding_source)(int player, int control);

void show_frame()
{
    int width = 0;
    const uint32_t* wide = board_wide_frame(&width);
    fill_host_frame(&host_picture, board_frame_pixels(), wide, width, board_left_side_width());
    draw_edition_overlay(&host_picture);
    // The icons are read as 32-bit pixels, hence the test for 4 bytes. The lock comes last in the
    // condition, so the unlock below follows only a lock that succeeded. SDL's pitch is in bytes:
    // 1024 of them make 256 pixels a row.
    if (prompt_icons && prompt_binding_source && prompt_icons->format->BytesPerPixel == 4 &&
        SDL_LockSurface(prompt_icons) == 0) {
        const IconPicture icons = {static_cast<const uint32_t*>(prompt_icons->pixels), prompt_icons->w,
                                   prompt_icons->h, prompt_icons->pitch / 4};
        draw_prompt_icons(&host_picture, icons, controls_player(), controls_prompt_place, prompt_binding_source);
        SDL_UnlockSurface(prompt_icons);
    }
    upload_host_frame(host_picture);
    present_frame();
}

// Shows host_picture as it stands, without composing it from the board again, so what a caller
// drew into it is kept.
void present_picture()
{
    upload_host_frame(host_picture);
    present_frame();
}

// Copies just the used columns, while the row step stays the full stride, in bytes at 4 a pixel.
// picture_rect is renewed even without a texture; draw_window_picture takes its source from it, so
// the upload must come before the draw.
void upload_host_frame(const HostFrame& frame)
{
    const int width = host_frame_width(frame);
    const SDL_Rect rect = {0, 0, width, host_frame_rows};
    if (host_texture) SDL_UpdateTexture(host_texture, &rect, frame.pixels, host_frame_stride * 4);
    picture_rect = shown_picture_rect(width, picture_width());
}

// Keeps a mask of the right size and makes a new one otherwise. A failure leaves mask_texture
// null, which the first test does not accept, so the next call tries again.
void make_crt_mask_texture(int width, int height)
{
    if (mask_texture && mask_width == width && mask_height == height) return;
    if (mask_texture) SDL_DestroyTexture(mask_texture);
    mask_texture = nullptr;
    mask_width = width;
    mask_height = height;
    if (width <= 0 || height <= 0 || !host_renderer) return;
    mask_texture = SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!mask_texture) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(mask_texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(mask_texture);
        mask_texture = nullptr;
        return;
    }
    // The locked memory does not hold the old pixels, so the fill has to write them all. Rows may
    // be padded, so the step is the pitch and not the width.
    fill_crt_mask(static_cast<uint32_t*>(pixels), pitch / 4, width, height);
    SDL_UnlockTexture(mask_texture);
    // Modulation multiplies the picture by the mask: white leaves a pixel as it is, darker values
    // dim it.
    SDL_SetTextureBlendMode(mask_texture, SDL_BLENDMODE_MOD);
}

void draw_fps_counter(SDL_Rect rect)
{
    // A negative fps_value draws nothing.
    if (!settings.fps || fps_measure.fps_value < 0 || !host_renderer) return;
    FpsSquare lit[fps_square_capacity];
    FpsSquare shadow[fps_square_capacity];
    const int count = fps_counter_squares({rect.x, rect.y, rect.w, rect.h}, fps_measure.fps_value, lit, shadow);
    SDL_Rect squares[fps_square_capacity];
    // All the shadows are drawn before the lit squares, so no shadow covers a lit one; the array
    // is then filled again for the second pass.
    for (int i = 0; i < count; ++i) squares[i] = {shadow[i].x, shadow[i].y, shadow[i].size, shadow[i].size};
    SDL_SetRenderDrawColor(host_renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(host_renderer, squares, count);
    for (int i = 0; i < count; ++i) squares[i] = {lit[i].x, lit[i].y, lit[i].size, lit[i].size};
    SDL_SetRenderDrawColor(host_renderer, 255, 224, 0, 255);
    SDL_RenderFillRects(host_renderer, squares, count);
}

// Leaves the remembered factor and width alone: whoever calls this must set them, or a later draw
// takes the missing target for one already tried.
static void destroy_scale_target()
{
    if (scale_target) SDL_DestroyTexture(scale_target);
    scale_target = nullptr;
}

// Call this while the renderer still exists: destroying a renderer frees its textures, and these
// pointers would be left dangling. The sizes go back to -1 so that the next draw makes the
// textures anew.
void destroy_presentation_textures()
{
    destroy_scale_target();
    scale_target_factor = -1;
    scale_target_width = -1;
    if (mask_texture) SDL_DestroyTexture(mask_texture);
    mask_texture = nullptr;
    mask_width = -1;
    mask_height = -1;
}

// Draws without presenting, so a caller can add to the picture before present_drawn_picture. False
// means that nothing was drawn, and present_frame then presents nothing.
bool draw_window_picture()
{
    if (host_options.dummy_video || !host_renderer || !host_texture) return false;
    update_wide_auto_from_screen();
    const SDL_Rect source = {picture_rect.x, picture_rect.y, picture_rect.w, picture_rect.h};
    draw_texture_in_window(host_texture, source, picture_width(), settings.pixels, settings.integer_scale != 0);
    if (fps_measure_step(&fps_measure, host_clock.counter(), host_clock.frequency())) {
        char title[64];
        if (fps_window_title(&fps_measure, settings.fps != 0, title, sizeof title) && host_window)
            SDL_SetWindowTitle(host_window, title);
    }
    // The place is worked out with the same values as in draw_texture_in_window, so the counter
    // sits on the picture and not on the black bars around it.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(host_renderer, &ow, &oh);
    const PresentPlace place = present_place(ow, oh, picture_width(), picture_rect.w, settings.integer_scale != 0);
    draw_fps_counter({place.dest.x, place.dest.y, place.dest.w, place.dest.h});
    return true;
}

void present_frame()
{
    if (!draw_window_picture()) return;
    present_drawn_picture();
}

void apply_window_settings()
{
    set_stereo_output(settings.sound == 1);
    const bool wish = vsync_wanted(settings.vsync, host_options.fast_mode != 0, host_options.no_vsync != 0);
    // vsync_on records what SDL accepted, not what was wished: a refused vsync counts as off, and
    // the next call tries it again.
    if (host_renderer && wish != (pacing.vsync_on != 0))
        pacing.vsync_on = SDL_RenderSetVSync(host_renderer, wish ? 1 : 0) == 0 ? wish : 0;
    if (!window_settings_need_apply(settings.window_scale, settings.full_screen, wide_kind())) return;
    if (!host_window) return;
    // Full screen is left before the size is set, so that the new size applies to a normal window.
    // A scale of 3 with a picture 320 wide gives a window 960 wide.
    SDL_SetWindowFullscreen(host_window, settings.full_screen == 1 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (settings.full_screen != 1) {
        const int scale = window_scale_for_screen(settings.window_scale, picture_width(), "the settings ask for");
        SDL_SetWindowSize(host_window, scale * picture_width(), scale * host_frame_rows);
        keep_window_on_its_screen();
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(host_window, &w, &h);
    log_printf("%s %dx%d%s\n", settings.full_screen == 1 ? "Full screen" : "Window", w, h,
               launcher_full_screen ? " (Ombrelle's Big Picture)" : "");
}

void update_wide_auto_from_screen()
{
    const int before = wide_kind();
    int width = 0, height = 0;
    bool from_output = true;
    // A window goes by its display's desktop size, so dragging its edges does not change the wide
    // kind. In full screen, or when the display cannot be asked, the renderer's output size is
    // used. SDL_WINDOW_FULLSCREEN is also set in desktop full screen.
    if (host_window && !(SDL_GetWindowFlags(host_window) & SDL_WINDOW_FULLSCREEN)) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(host_window);
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) {
            width = mode.w;
            height = mode.h;
            from_output = false;
        }
    }
    if (from_output && host_renderer) SDL_GetRendererOutputSize(host_renderer, &width, &height);
    if (!note_screen_size(width, height)) return;
    const int kind = wide_auto_kind_for_screen(width, height);
    set_wide_auto_kind(kind);
    log_printf("Screen %dx%d: WIDE AUTO -> %s\n", width, height, wide_name(kind));
    // The kind in force is compared, not the automatic one, so a new automatic kind that leaves
    // wide_kind() as it was marks no change.
    if (wide_kind() != before) settings.settings_changed = 1;
}

// Modes 0 and 2 scale straight to the window, with hard or blended pixels. Modes 1 and 3 enlarge
// by a whole factor first, and 3 lays the CRT mask on top. A target that cannot be made or set
// falls back to the straight copy, so false means only a missing renderer or texture.
bool draw_texture_in_window(SDL_Texture* texture, SDL_Rect source, int picture_width, int pixels_mode,
                            bool integer_scale)
{
    if (!host_renderer || !texture) return false;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(host_renderer, &ow, &oh);
    const PresentPlace place = present_place(ow, oh, picture_width, source.w, integer_scale);
    const SDL_Rect dest = {place.dest.x, place.dest.y, place.dest.w, place.dest.h};
    SDL_SetTextureScaleMode(texture, pixels_mode == 2 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(host_renderer, 0, 0, 0, 255);
    SDL_RenderClear(host_renderer);
    bool drawn = false;
    if (pixels_mode == 1 || pixels_mode == 3) {
        const int n = smooth_factor(place.scale);
        // The first step repeats pixels by n, the second blends to the final size, so only pixel
        // edges soften: 320 columns at n = 3 make 960, then stretch to, say, 1000. The factor and
        // width are stored even when creation fails, so a failing size is not tried again on each
        // frame.
        if (scale_target_factor != n || scale_target_width != source.w) {
            destroy_scale_target();
            scale_target = SDL_CreateTexture(host_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             n * source.w, n * host_frame_rows);
            if (scale_target) SDL_SetTextureScaleMode(scale_target, SDL_ScaleModeLinear);
            scale_target_factor = n;
            scale_target_width = source.w;
        }
        if (scale_target && SDL_SetRenderTarget(host_renderer, scale_target) == 0) {
            SDL_RenderCopy(host_renderer, texture, &source, nullptr);
            // Back to the window; otherwise the copy below would go into the target itself.
            SDL_SetRenderTarget(host_renderer, nullptr);
            SDL_SetRenderDrawColor(host_renderer, 0, 0, 0, 255);
            SDL_RenderClear(host_renderer);
            SDL_RenderCopy(host_renderer, scale_target, nullptr, &dest);
            drawn = true;
        }
    }
    if (!drawn) SDL_RenderCopy(host_renderer, texture, &source, &dest);
    if (pixels_mode == 3) {
        // The mask is made in the picture's exact size on the window, so its pattern is copied
        // pixel for pixel.
        make_crt_mask_texture(dest.w, dest.h);
        if (mask_texture) SDL_RenderCopy(host_renderer, mask_texture, nullptr, &dest);
    }
    return true;
}

// Presents what was drawn, or drops it when present_is_late says so. The drop is remembered in
// present_dropped, which goes into the next decision, and a present clears it. Dropped frames are
// not counted in presented_frames.
void present_drawn_picture()
{
    if (!host_renderer) return;
    const uint64_t period = frame_period_ticks(host_clock.frequency());
    if (present_is_late(pacing.vsync_on != 0, pacing.present_dropped != 0, pacing.late_cooldown, host_clock.counter(),
                        pacing.pacing_deadline, period)) {
        pacing.present_dropped = 1;
        return;
    }
    pacing.present_dropped = 0;
    SDL_RenderPresent(host_renderer);
    slow_statistics.presented_frames += 1;
}
