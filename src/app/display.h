#pragma once
// The window shell and the OpenGL context through SDL2, and the toolkit's
// renderer on them. Each releases what it made when it goes.

#include <SDL.h>

#include <cstdint>

// SDL's video and event subsystems: the window event loop.
struct EventLoop {
  // Throws StartupError. Without SDL_VIDEODRIVER set, refuses to run when
  // SDL finds no display and falls back to an invisible window.
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;
};

// A count that is neither 0 nor a power of two cannot be a sample count.
bool valid_multisample_count(uint16_t samples);

// The window with its OpenGL 3.3 core context.
struct Display {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  // Throws StartupError with SDL's message. A vertical sync that cannot be
  // set is only a warning on the error stream.
  Display(const char* title, int width, int height, bool vsync, uint16_t samples);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
};

// Dear ImGui's SDL2 and OpenGL3 backends for the display's window.
struct Renderer {
  explicit Renderer(const Display& display);  // throws StartupError
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
};
