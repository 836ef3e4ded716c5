// The window that shows the framebuffer (640x480 or larger) at a whole scale, letterboxed, in the VGA palette.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/letterbox.h"
#include "platform/sdl/upload.h"

namespace {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The video subsystem, held while the window is open.
struct VideoSession {
  bool up = false;
  VideoSession() = default;
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
  ~VideoSession() { Stop(); }
  void Stop() {
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    up = false;
  }
};

struct Window {
  VideoSession video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture;
  bool repaint = false;  // the picture must be shown again though the framebuffer did not change
  bool resized = false;  // the window's size changed since DisplayTakeResize last asked
  int tex_w = 0, tex_h = 0;  // the texture's size: the framebuffer's when it was made
  std::vector<uint8_t> shown;   // the frame the texture holds, to send only the rows that changed
  std::vector<uint32_t> band;   // those rows in the texture's pixels
  int frame_ms = 16;
};

Window win;
std::string file_title;  // the file part of the title, from DisplaySetTitle
std::string why_text;    // the reason of the last failed DisplayOpen

std::string FullTitle(const char* title) {
  if (!file_title.empty()) return "planview \xE2\x80\x94 " + file_title;
  return title && *title ? title : "planview";
}

// Closes whatever a failed or finished session left open, the video subsystem last.
void Teardown() {
  win.texture.reset();
  win.renderer.reset();
  win.window.reset();
  win.video.Stop();
  win.repaint = false;
}

int Fail(const char** why) {
  why_text = SDL_GetError();
  if (why_text.empty()) why_text = "the window could not be opened";
  const char* x = SDL_getenv("DISPLAY");
  const char* wl = SDL_getenv("WAYLAND_DISPLAY");
  if (!win.video.up && (!x || !*x) && (!wl || !*wl))
    why_text = "DISPLAY and WAYLAND_DISPLAY are not set; " + why_text;
  Teardown();
  *why = why_text.c_str();
  return -1;
}

// A texture of the framebuffer's size, made again when fill mode changed that size.
bool SizeTexture() {
  if (win.texture && win.tex_w == VideoW && win.tex_h == VideoH) return true;
  win.texture.reset(SDL_CreateTexture(win.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      VideoW, VideoH));
  if (!win.texture) return false;
  SDL_SetTextureScaleMode(win.texture.get(), SDL_ScaleModeNearest);
  win.shown.clear();  // a new texture holds nothing yet
  win.tex_w = VideoW;
  win.tex_h = VideoH;
  return true;
}

// Only the rows that changed since the last present are converted and sent: a status line that
// follows the pointer sends its ten rows, not the whole of a large screen.
void Upload() {
  if (SizeTexture()) UploadChangedRows(win.texture.get(), &win.shown, &win.band);
}

void Show() {
  SDL_Renderer* r = win.renderer.get();
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(r, &out_w, &out_h) != 0) return;
  Letterbox box = LetterboxFor(out_w, out_h);
  SDL_Rect dst{box.left, box.top, VideoW * box.scale, VideoH * box.scale};
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, win.texture.get(), nullptr, &dst);
  SDL_RenderPresent(r);
}

}  // namespace

void DisplaySetTitle(const char* title) {
  file_title = title ? title : "";
  if (win.window) SDL_SetWindowTitle(win.window.get(), FullTitle(nullptr).c_str());
}

int DisplayOpen(const char* title, const char** why) {
  *why = nullptr;
  if (win.window) {
    SDL_SetWindowTitle(win.window.get(), FullTitle(title).c_str());
    win.repaint = true;
    return 0;
  }
  // A viewer, not a game: let the screen saver run and the compositor stay on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a display the library would fall back to a driver that draws nowhere and leave the
  // user with a viewer that cannot be seen; unless such a driver is asked for by name, only the
  // ones that show a window are tried.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) {
    std::string shown;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const char* name = SDL_GetVideoDriver(i);
      if (!name || !std::strcmp(name, "offscreen") || !std::strcmp(name, "dummy") || !std::strcmp(name, "evdev"))
        continue;
      if (!shown.empty()) shown += ',';
      shown += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, shown.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(why);
  win.video.up = true;
  // After the library's start-up, which sets a SIGTERM handler of its own that only posts an
  // event: ours is also seen by long work between its steps.
  CatchTerminate();

  SDL_Rect usable{0, 0, VideoW, VideoH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int scale = FitScale(usable.w, usable.h);
  win.window.reset(SDL_CreateWindow(FullTitle(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    VideoW * scale, VideoH * scale,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!win.window) return Fail(why);
  win.renderer.reset(SDL_CreateRenderer(win.window.get(), -1, 0));
  if (!win.renderer) win.renderer.reset(SDL_CreateRenderer(win.window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!win.renderer) return Fail(why);
  win.texture.reset();
  if (!SizeTexture()) return Fail(why);

  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(win.window.get());
  win.frame_ms = 16;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 &&
      mode.refresh_rate <= 500)
    win.frame_ms = 1000 / mode.refresh_rate;
  SDL_StartTextInput();
  win.repaint = true;
  VideoDirty = true;
  return 0;
}

void DisplayClose() {
  Teardown();
  ReleaseTerminate();
}

void DisplayPresent() {
  if (!win.window) {
    VideoDirty = false;
    return;
  }
  if (VideoDirty) Upload();
  if (VideoDirty || win.repaint) Show();
  VideoDirty = false;
  win.repaint = false;
}

bool DisplayIsOpen() { return win.window != nullptr; }

void DisplayNoteResize() {
  win.resized = true;
  win.repaint = true;
}

bool DisplayDrawableSize(int* w, int* h) {
  *w = VideoW;
  *h = VideoH;
  return win.renderer && SDL_GetRendererOutputSize(win.renderer.get(), w, h) == 0;
}

int DisplayScreenHeight() {
  SDL_DisplayMode mode;
  const int display = win.window ? SDL_GetWindowDisplayIndex(win.window.get()) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.h;
}

bool DisplayTakeResize() {
  const bool was = win.resized;
  win.resized = false;
  return was;
}

void DisplayPointToScreen(int wx, int wy, int16_t* x, int16_t* y) {
  int win_w = VideoW, win_h = VideoH, out_w = VideoW, out_h = VideoH;
  if (win.window) SDL_GetWindowSize(win.window.get(), &win_w, &win_h);
  if (!win.renderer || SDL_GetRendererOutputSize(win.renderer.get(), &out_w, &out_h) != 0) {
    out_w = win_w;
    out_h = win_h;
  }
  WindowToScreen(LetterboxFor(out_w, out_h), win_w, win_h, out_w, out_h, wx, wy, x, y);
}

void DisplayNeedsRepaint() { win.repaint = true; }

int DisplayFrameMs() { return win.frame_ms; }
