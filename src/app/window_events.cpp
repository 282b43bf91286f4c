#include "app/window_events.h"

#include <algorithm>

#include "app/gui/key_codes.h"
#include "app/sdl_keys.h"
#include "platform/sdl/audio_output_sdl.h"

std::vector<SDL_Event> toolkit_events(ToolkitKeyTaps& taps, const std::vector<SDL_Event>& events) {
  std::vector<SDL_Event> out = std::move(taps.held_releases);
  taps.held_releases.clear();
  std::vector<SDL_Scancode> pressed;
  for (const SDL_Event& e : events) {
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    if (key && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)) continue;
    if (e.type == SDL_KEYDOWN) pressed.push_back(e.key.keysym.scancode);
    if (e.type == SDL_KEYUP && std::find(pressed.begin(), pressed.end(), e.key.keysym.scancode) != pressed.end()) {
      taps.held_releases.push_back(e);
    } else {
      out.push_back(e);
    }
  }
  return out;
}

namespace {

void add_pointer(PassInput& input, PointerEvent::Kind kind, double x, double y, double wheel, Uint32 timestamp) {
  input.pointer.push_back({kind, x, y, wheel, timestamp / 1000.0, input.shift, input.ctrl});
}

// Escape pressed, repeated while held, or released: whether it ends the
// loop. Only a key that cancelled nothing does; the release of one pressed
// elsewhere does too.
bool escape_ends(const SDL_Event& e, Ui& ui, PassInput& input) {
  if (e.type == SDL_KEYUP) {
    const bool cancelled = input.escape_cancelled;
    input.escape_cancelled = false;
    return !cancelled;
  }
  if (e.key.repeat != 0 && input.escape_cancelled) return false;
  input.escape_cancelled = ui_cancel(ui, input.pointer);
  return !input.escape_cancelled;
}

}  // namespace

bool handle_window_event(const SDL_Event& e, Ui& ui, GuiState& gui, PassInput& input, uint32_t audio_stream) {
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    input.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    input.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
  }
  switch (e.type) {
    case SDL_QUIT: return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: input.redraw = true; break;
        default: break;
      }
      return false;
    case SDL_KEYDOWN: {
      const uint32_t code = key_code_from_sdl(e.key.keysym.sym);
      if (code == KEY_ESCAPE) return escape_ends(e, ui, input);
      // A held key acts once: its repeats would toggle playback at the
      // repeat rate. The toolkit still gets them (a held Backspace in the
      // name box).
      if (e.key.repeat != 0) return false;
      gui.last_key = code;
      gui.key_countdown = 1;
      if (code == KEY_LEFT_SHIFT) gui.shift_held = true;
      return false;
    }
    case SDL_KEYUP: {
      const uint32_t code = key_code_from_sdl(e.key.keysym.sym);
      if (code == KEY_ESCAPE) return escape_ends(e, ui, input);
      if (code == KEY_LEFT_SHIFT) gui.shift_held = false;
      return false;
    }
    case SDL_MOUSEMOTION:
      add_pointer(input, PointerEvent::Kind::Move, e.motion.x, e.motion.y, 0, e.motion.timestamp);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const auto kind = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
        add_pointer(input, kind, e.button.x, e.button.y, 0, e.button.timestamp);
      }
      return false;
    case SDL_MOUSEWHEEL: {
      const double notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      add_pointer(input, PointerEvent::Kind::Wheel, e.wheel.mouseX, e.wheel.mouseY, notches, e.wheel.timestamp);
      return false;
    }
    case SDL_AUDIODEVICEREMOVED:
      if (!e.adevice.iscapture && audio_stream != 0 && e.adevice.which == audio_stream) {
        report_stream_error(audio_stream);
      }
      return false;
    default: return false;
  }
}
