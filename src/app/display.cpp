/*
 * Brings up SDL, a window with an OpenGL context, and the ImGui backends as three owning objects.
 * An EventLoop has to exist before a Display, and a Display before a Renderer, since each builds
 * on the one before; destruction runs the other way. Failures surface as StartupError, and because
 * C++ runs no destructor for an object whose constructor threw, the constructors undo their own
 * partial work before throwing.
 */
#include "app/display.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cstring>
#include <iostream>
#include <string>

#include "engine/startup_error.h"

namespace {

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

EventLoop::EventLoop() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw StartupError(sdl_error("could not start SDL video"));
  const char* driver = SDL_GetCurrentVideoDriver();
  // A driver named explicitly in the environment is accepted even if it shows nothing; only SDL's
  // own fallback is refused.
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    throw StartupError(std::string("no display found (SDL fell back to its \"") + driver +
                       "\" video driver, which shows nothing); set SDL_VIDEODRIVER to run without a display");
  }
}

EventLoop::~EventLoop() { SDL_Quit(); }

// A power of two shares no bit with its predecessor: 4 & 3 is 0, but 6 & 5 is 4. Zero passes too
// and means no multisampling.
bool valid_multisample_count(uint16_t samples) { return (samples & (samples - 1)) == 0; }

Display::Display(const char* title, int width, int height, bool vsync, uint16_t samples) {
  if (!valid_multisample_count(samples)) {
    throw StartupError("multisampling: " + std::to_string(samples) + " samples is not a power of two");
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (window == nullptr) throw StartupError(sdl_error("could not create the window"));
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    // The message is copied before the window is destroyed, as later SDL calls may replace the
    // error text.
    const std::string message = sdl_error("could not create the OpenGL context");
    SDL_DestroyWindow(window);
    throw StartupError(message);
  }
  SDL_GL_MakeCurrent(window, context);
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
    std::cerr << "warning: could not " << (vsync ? "enable" : "disable") << " vertical sync: " << SDL_GetError()
              << '\n';
  }
}

Display::~Display() {
  // The context goes first, while its window still exists.
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}

Renderer::Renderer(const Display& display) {
  if (!ImGui_ImplSDL2_InitForOpenGL(display.window, display.context)) {
    throw StartupError("could not create the renderer (window backend)");
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    // The first backend is already running here and ~Renderer will not run.
    ImGui_ImplSDL2_Shutdown();
    throw StartupError("could not create the renderer (OpenGL backend)");
  }
}

Renderer::~Renderer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
}
