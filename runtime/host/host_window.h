// The host's window, renderer, streaming texture, audio device and prompt
// icons (made by the start-up), and what is done with them: showing frames,
// the window settings, the SDL clock and audio queue, and quitting.
#pragma once

#include <SDL.h>

#include "runtime/host/host_frame.h"
#include "runtime/host/presentation.h"

extern SDL_Window* host_window;
extern SDL_Renderer* host_renderer;
extern SDL_Texture* host_texture;        // 496 x 224, SDL_PIXELFORMAT_RGB888, streaming
extern SDL_AudioDeviceID audio_device;   // 0: none

// Opens the window (resizable, centred), its renderer (accelerated, else
// software) and the streaming texture of texture_width x 224 pixels, and
// logs the renderer and sizes. Returns none, or "The window cannot be
// opened: ...".
const char* create_host_window(const char* title, int width, int height, int texture_width);

// The scale of a window showing a picture picture_width x 224 pixels that
// is wanted `wanted` times: the largest up to wanted whose window fits the
// usable area of its screen (the window's display, less its borders where
// the system tells them; before the window is made, the first display's,
// where it opens centred), at least 1. wanted itself under SDL's dummy or
// offscreen driver, whose screen is made up, or when SDL cannot tell. When
// asked_by is given, a smaller scale is said on the log: "Window: 2 times
// the picture, the largest that fits the screen's usable 1280x1024
// (<asked_by> 3)".
int window_scale_for_screen(int wanted, int picture_width, const char* asked_by);

// Opens the queued 16-bit stereo audio device at the sound board's rate and
// starts it; without one the run is silent (audio_device stays 0). A --fast
// run with SDL's dummy audio driver opens none.
void open_audio_device();
extern SDL_Surface* prompt_icons;        // ARGB8888, none when input_prompts.bmp did not load

extern PictureRect picture_rect;         // the part of host_texture that is shown

// Fills the host's picture from the board, draws the overlay and prompts,
// uploads and presents.
void show_frame();
// Uploads host_picture as it stands and presents it.
void present_picture();
void upload_host_frame(const HostFrame& frame);
// The picture into the window: scaling, CRT mask, FPS counter and title,
// then the present (skipped when a whole frame late under vsync).
void present_frame();
// The drawing part of present_frame (everything before the present); false
// when nothing is drawn (the dummy video driver under --fast).
bool draw_window_picture();
void make_crt_mask_texture(int width, int height);
void draw_fps_counter(SDL_Rect rect);

// The window's side of the settings: sound mode, vsync, size, full screen.
void apply_window_settings();
// The kind WIDE auto stands for, from the shape of the window's screen.
void update_wide_auto_from_screen();

// The SDL clock and the audio device's queue into the host frame's tables,
// the host's services (events, device inputs, actions, presentation, window
// settings, quitting) into host_services, and host_frame as the runtime's
// host frame hook. The start-up adds its fatal_error (with the message
// box) to host_services.fatal_error; the core's form only logs and ends
// the run with exit code 1.
void install_host_services();

// Frees the script, closes the audio device, destroys the textures,
// renderer and window, quits SDL and leaves the program with exit code 0;
// end_run, where the leave is caught, makes the run's end writes and
// closes the hash files.
[[noreturn]] void quit_program();
// Destroys the presentation's own textures (the scale target and the CRT
// mask).
void destroy_presentation_textures();

// LAN play's calls into host_services (quorbles only).
void install_lan_services();
// Where the prompt icons take a player's bindings from (none: no icons);
// install_host_services gives the players' controls.
extern PromptBinding (*prompt_binding_source)(int player, int control);

// The drawing shared by both programs: source of texture (a picture
// picture_width pixels wide) into the window, scaled to fit and centred
// (whole factors when integer_scale), in a pixel mode (0 sharp, 1 smooth,
// 2 bilinear, 3 crt) with the smooth and crt modes' whole-factor first step
// and the CRT mask; false when there is no renderer or texture.
bool draw_texture_in_window(SDL_Texture* texture, SDL_Rect source, int picture_width, int pixels_mode,
                            bool integer_scale);
// The present after the drawing: skipped when it would come a whole frame
// late under vsync (never twice in a row, never in the cool-down after
// frequent late frames); a present done counts as shown.
void present_drawn_picture();
